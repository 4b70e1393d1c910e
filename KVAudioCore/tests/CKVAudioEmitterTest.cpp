/*
 * Follows an emitter's sounds from the play request through loading and playing to the release of
 * their instances, along with its position, parameters and translation of meta events. A play
 * request only makes an instance pending; the frames that follow load and start it, and the
 * engine's notice of the end lets the emitter drop it. Shut-down has to wait for that notice, so
 * the sleeper it waits with is replaced to control whether and when the engine gets to run.
 * Instances left by an unanswered wait stay with the emitter until a later shut-down.
 */
#include "KVAudioCore/CKVAudioEmitter.h"
#include "CallbackKinds.h"
#include "EventTestRig.h"
#include "KVAudioCore/CKVAudioEventInstance.h"
#include "KVAudioCore/CKVAudioMetaEvent.h"
#include "KVAudioCore/CKVAudioMetaEventSet.h"

#include <cmath>
#include <limits>

using KVAudio::CKVAudioEmitter;
using KVAudio::CKVAudioMetaEvent;
using KVAudio::CKVAudioMetaEventSet;
using KVAudio::CKVAudioVector;

namespace
{
// An emitter that keeps the velocity of every update.
class VelocityEmitter : public CKVAudioEmitter
{
public:
    std::vector<float> velocities;

protected:
    // The base class fills in the velocity first, so what is kept is its result and not the value
    // passed in. Keeping x is enough because the tests move along x.
    void FigureVelocity(float dt, CKVAudioVector& velocity) override
    {
        CKVAudioEmitter::FigureVelocity(dt, velocity);
        velocities.push_back(velocity.x);
    }
};

// A set that notes each time an emitter asks it for a mapping.
class NotingSet : public CKVAudioMetaEventSet
{
public:
    // Keeps a reference to the caller's list, so the list must outlive the set. Several sets share
    // one list, which is how the order between them can be seen.
    explicit NotingSet(std::vector<std::string>& asked) : m_asked(asked) {}
    bool GetKVAudioEvent(const CKVAudioMetaEvent* metaEvent, KVAudio::CKVAudioEvent*& event) override
    {
        // Noted before the lookup, so a set that has no mapping shows up in the list too.
        m_asked.push_back(GetName());
        return CKVAudioMetaEventSet::GetKVAudioEvent(metaEvent, event);
    }

private:
    std::vector<std::string>& m_asked;
};

} // namespace

// An emitter over the fake project's events, set up on a core set up over it: e1 a looping 2D event, e2 a
// one-shot 3D event with the parameters "a" and "b". Each frame is the core's update (events load, the
// engine's end notices arrive) followed by the emitter's.
class EmitterTest : public EventCoreTest
{
protected:
    void SetUp() override
    {
        EventCoreTest::SetUp();
        // The list of callback kinds is shared by the tests and would otherwise still hold those
        // of the previous one.
        Kinds().clear();
        // The properties and parameters are given to the fake events before the core is set up
        // over them, so it finds the project complete.
        e2->SetIntProperty(FMOD::kEventPropertyMode, 0x10)
            .SetIntProperty(FMOD::kEventPropertyWillTerminate, 1);
        e1->SetIntProperty(FMOD::kEventPropertyMode, 0).SetIntProperty(FMOD::kEventPropertyWillTerminate, 0);
        // "b" is added before "a" on purpose: when the values later arrive as a, b, that order
        // cannot come from the order of adding.
        e2->AddParameter("b", 0.0f, 10.0f);
        e2->AddParameter("a", 0.0f, 10.0f);
        SetUpCore();
        emitter.SetSleeper(&sleeper);
        ASSERT_TRUE(emitter.SetUp());
    }
    void TearDown() override
    {
        // The emitter goes before the core, as its instances belong to events that the core owns.
        emitter.ShutDown();
        EventCoreTest::TearDown();
    }
    void Frame(float dt = 0.1f)
    {
        // A failed assertion here ends this helper but not the test that called it.
        ASSERT_TRUE(core->Update(dt));
        ASSERT_TRUE(emitter.Update(dt));
    }
    // The emitter set up over the sleeper with the looping e1 playing on it, and the reports cleared.
    void StartLoop(CountingSleeper& used)
    {
        emitter.SetSleeper(&used);
        ASSERT_TRUE(emitter.SetUp());
        ASSERT_TRUE(emitter.Play(Event(3), &Keep, 0, 0));
        // The first frame loads the event, the second starts the sound; a single frame would leave
        // the instance pending.
        Frame();
        Frame();
        ASSERT_TRUE(Playing(Event(3), false));
        ReportCapture::Reports().clear();
    }
    // Once the engine has noticed the end, the next shut-down takes the instances a shut-down left.
    void ShutDownWhatIsLeft()
    {
        // Lets the engine deliver its late notice of the end. The emitter must then be set up
        // again so that its shut-down can run a second time and find the instance over. With
        // nothing left to take, the same steps do no harm.
        ASSERT_TRUE(core->Update(0.1f));
        ASSERT_TRUE(emitter.SetUp());
        emitter.ShutDown();
        EXPECT_EQ(0u, emitter.GetNumKVAudioEventInstances());
    }
    bool Playing(KVAudio::CKVAudioEvent* event, bool includePending)
    {
        bool playing = false;
        EXPECT_TRUE(emitter.GetIsPlaying(event, includePending, playing, nullptr));
        return playing;
    }
    // Each object is allocated on its own, so the reference returned stays valid when the vector
    // grows with the next call.
    CKVAudioMetaEvent& MetaEvent(const std::string& name)
    {
        metaEvents.push_back(std::make_unique<CKVAudioMetaEvent>());
        metaEvents.back()->SetUp(name);
        return *metaEvents.back();
    }
    NotingSet& Set(const std::string& name,
                   std::initializer_list<std::pair<CKVAudioMetaEvent*, uint32_t>> mappings)
    {
        sets.push_back(std::make_unique<NotingSet>(asked));
        sets.back()->SetUp(name);
        // A number of 0 stands for a mapping to no event, which is still a mapping and counts in
        // the overlap check.
        for (const auto& [metaEvent, guid] : mappings)
            sets.back()->SetMapping(metaEvent, guid ? Event(guid) : nullptr);
        return *sets.back();
    }

    VelocityEmitter emitter;
    // Declared before the sets that refer to it and so destroyed after them.
    std::vector<std::string> asked;
    std::vector<std::unique_ptr<CKVAudioMetaEvent>> metaEvents;
    std::vector<std::unique_ptr<NotingSet>> sets;

    // Runs after TearDown, when the emitter no longer uses the sets. The sets are shut down before
    // the meta events they map.
    ~EmitterTest() override
    {
        for (auto& set : sets)
            set->ShutDown();
        for (auto& metaEvent : metaEvents)
            metaEvent->ShutDown();
    }
};

TEST(CKVAudioEmitterIDs, AreOneApartAndSkipZeroWhenTheCounterWraps)
{
    ReportCapture reports;
    CKVAudioEmitter first;
    CKVAudioEmitter second;
    EXPECT_NE(0u, first.GetID());
    // Holds as long as no other emitter is made between the two, since they draw from one counter.
    EXPECT_EQ(first.GetID() + 1, second.GetID());
    // The largest 32-bit value. Adding one wraps to 0, which is not given out as an ID, so the
    // emitter after the last gets 1.
    CKVAudioEmitter::SetNextID(4294967295u);
    CKVAudioEmitter last;
    CKVAudioEmitter wrapped;
    EXPECT_EQ(4294967295u, last.GetID());
    EXPECT_EQ(1u, wrapped.GetID());
}

// Each move of 0.8 in 0.1 second is a speed of 8 and fills one of eight places, adding 8 / 8 = 1
// to the mean. After eight moves the mean is 8 and stays there.
TEST_F(EmitterTest, TheVelocityIsTheMeanOfTheLastEightUpdates)
{
    Frame();
    EXPECT_EQ(std::vector<float>{0.0f}, emitter.velocities) << "no position yet";
    emitter.velocities.clear();

    // Starts away from the origin, so that taking the first position for a move would show: 5 in
    // 0.1 second is 50, and a mean of 50 / 8 = 6.25 instead of 0.
    float x = 5.0f;
    ASSERT_TRUE(emitter.SetPosition(CKVAudioVector(x, 0.0f, 0.0f)));
    for (int update = 0; update < 10; ++update)
    {
        if (update > 0)
        {
            ASSERT_TRUE(emitter.SetPosition(CKVAudioVector(x += 0.8f, 0.0f, 0.0f)));
        }
        Frame();
    }
    const std::vector<float> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 8};
    ASSERT_EQ(expected.size(), emitter.velocities.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], emitter.velocities[i], 0.001f) << i;

    // A step of no time adds no sample, even after a move.
    ASSERT_TRUE(emitter.SetPosition(CKVAudioVector(x + 100.0f, 0.0f, 0.0f)));
    Frame(0.0f);
    EXPECT_NEAR(8.0f, emitter.velocities.back(), 0.001f);
}

TEST_F(EmitterTest, AnInvalidPositionIsRefusedAndTheOldOneKept)
{
    ASSERT_TRUE(emitter.SetPosition(CKVAudioVector(1.0f, 2.0f, 3.0f)));
    EXPECT_FALSE(emitter.SetPosition(CKVAudioVector(std::numeric_limits<float>::infinity(), 0.0f, 0.0f)));
    CKVAudioVector position;
    ASSERT_TRUE(emitter.GetPosition(position));
    EXPECT_TRUE(position.Equals(CKVAudioVector(1.0f, 2.0f, 3.0f)));
    // The negative step is refused before it can touch anything else, with the same message as the
    // core's own update gives.
    EXPECT_FALSE(emitter.Update(-0.001f));
    EXPECT_EQ((std::vector<std::string>{"Invalid position vector (inf, 0.000000, 0.000000) detected!",
                                        "Negative time delta (-0.001000)!"}),
              ReportCapture::Bodies());

    // An emitter that was not set up refuses both calls with the same report and plays nothing.
    CKVAudioEmitter unset;
    ReportCapture::Reports().clear();
    EXPECT_FALSE(unset.Update(0.1f));
    EXPECT_FALSE(unset.Play(Event(1), &Keep, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"Not set up!", "Not set up!"}), ReportCapture::Bodies());
}

// Asking to play without a mapping is an ordinary case and is not reported, though the result is
// false. Asking to stop gives the same result with a warning.
TEST_F(EmitterTest, AMetaEventWithoutSetsPlaysNothingSilentlyAndItsStopWarns)
{
    CKVAudioMetaEvent& step = MetaEvent("step");
    EXPECT_FALSE(emitter.Play(&step, &Keep, 0, 0));
    EXPECT_TRUE(ReportCapture::Reports().empty());
    // Starts as true so that the false below must have been written by the query, which itself
    // succeeds.
    bool playing = true;
    EXPECT_TRUE(emitter.GetIsPlaying(&step, true, playing, nullptr));
    EXPECT_FALSE(playing);
    EXPECT_FALSE(emitter.Stop(&step, true));
    EXPECT_EQ(
        (std::vector<std::string>{"1 KVAudioCore/src/CKVAudioEmitter|KVAudio::CKVAudioEmitter::Stop(295):  "
                                  "Warning!  Could not translate KVAudioMetaEvent step to an KVAudioEvent!"}),
        Lines());
    EXPECT_EQ(0u, emitter.GetNumKVAudioEventInstances());
}

// The emitter asks its sets one after the other until one has a mapping. Overlaps are refused
// because two sets with the same meta event would make the result depend on their order.
TEST_F(EmitterTest, SetsAreConsultedInMetaifyOrderAndAnOverlapIsRefused)
{
    CKVAudioMetaEvent& step = MetaEvent("step");
    CKVAudioMetaEvent& jump = MetaEvent("jump");
    NotingSet& feet = Set("feet", {{&step, 3}});
    NotingSet& body = Set("body", {{&jump, 1}});
    ASSERT_TRUE(emitter.Metaify(&feet));
    ASSERT_TRUE(emitter.Metaify(&body));

    // "feet" does not map the jump, so "body" is asked after it; both names are noted.
    ASSERT_TRUE(emitter.Play(&jump, &Keep, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"feet", "body"}), asked);
    asked.clear();
    ASSERT_TRUE(emitter.Play(&step, &Keep, 0, 0));
    EXPECT_EQ(std::vector<std::string>{"feet"}, asked) << "the first mapping wins";
    EXPECT_TRUE(Playing(Event(1), true));
    EXPECT_TRUE(Playing(Event(3), true));

    // A set mapping "jump" again, even to no event, overlaps the body set.
    NotingSet& other = Set("other", {{&jump, 0}});
    // The overlap is judged by the meta event alone. It does not matter that the new set leads to
    // no event while the existing one leads to event 1.
    EXPECT_FALSE(emitter.Metaify(&other));
    CKVAudioMetaEventSet unset;
    // The check fails at "feet", the first set it is compared with, and a check that cannot be
    // completed counts as a refusal.
    EXPECT_FALSE(emitter.Metaify(&unset));
    EXPECT_EQ((std::vector<std::string>{
                  "Overlap detected between KVAudioMetaEventSets other (new) and body (existing)!",
                  "feet:  Query KVAudioMetaEventSet  is not set up!",
                  "Failed to check for overlap between KVAudioMetaEventSets  (new) and feet (existing)!"}),
              ReportCapture::Bodies());
    bool metaified = true;
    ASSERT_TRUE(emitter.GetIsMetaified(&other, metaified));
    EXPECT_FALSE(metaified);

    // With "body" gone the overlap is gone too, so the set refused above is now accepted.
    ASSERT_TRUE(emitter.UnMetaify(&body));
    ASSERT_TRUE(emitter.GetIsMetaified(&body, metaified));
    EXPECT_FALSE(metaified);
    EXPECT_TRUE(emitter.Metaify(&other));
    asked.clear();
    // Both sets are asked, and the mapping found in "other" leads to no event, so there is nothing
    // to play.
    EXPECT_FALSE(emitter.Play(&jump, &Keep, 0, 0)) << "mapped to no event now";
    EXPECT_EQ((std::vector<std::string>{"feet", "other"}), asked);
}

// Values are stored in the emitter, so they can be set before any sound exists and still reach an
// instance that is played later.
TEST_F(EmitterTest, ParametersReachEveryInstanceInNameOrderAndStayUntilShutDown)
{
    float value = 0.0f;
    EXPECT_FALSE(emitter.GetParameter("b", value));
    EXPECT_EQ(std::vector<std::string>{"Parameter b has not been set!"}, ReportCapture::Bodies());
    // Set as b, a, b: the later value of b replaces the earlier one, and neither the order of
    // setting nor the overwriting may show in the order in which they are sent.
    ASSERT_TRUE(emitter.SetParameter("b", 2.0f));
    ASSERT_TRUE(emitter.SetParameter("a", 1.0f));
    ASSERT_TRUE(emitter.SetParameter("b", 3.0f));
    ASSERT_TRUE(emitter.GetParameter("b", value));
    EXPECT_EQ(3.0f, value);

    ASSERT_TRUE(emitter.Play(Event(1), &Keep, 0, 0));
    Frame();
    Frame();
    ASSERT_TRUE(Playing(Event(1), false));
    // Drops everything up to here, so the comparison below covers exactly one frame, in which each
    // parameter is sent once.
    TakeCalls();
    Frame();
    std::vector<std::string> parameters;
    for (const std::string& call : TakeCalls())
        if (call.find("EventParameter::setValue") != std::string::npos)
            parameters.push_back(call);
    EXPECT_EQ(
        (std::vector<std::string>{"e2.a: EventParameter::setValue(1)", "e2.b: EventParameter::setValue(3)"}),
        parameters);

    emitter.ShutDown();
    ASSERT_TRUE(emitter.SetUp());
    ReportCapture::Reports().clear();
    EXPECT_FALSE(emitter.GetParameter("a", value)) << "gone with the shut-down";
}

// Follows one instance through its life: pending after the call, still loading after the first
// frame, playing after the second, then ended by the engine.
TEST_F(EmitterTest, AnInstanceIsPendingAtOnceAndPlayingOnlyLaterThenGoneWhenOver)
{
    ASSERT_TRUE(emitter.Play(Event(1), &Keep, 0, 0));
    EXPECT_TRUE(Playing(Event(1), true));
    EXPECT_FALSE(Playing(Event(1), false));
    Frame();
    EXPECT_FALSE(Playing(Event(1), false)) << "loading";
    Frame();
    EXPECT_TRUE(Playing(Event(1), false));
    bool anything = false;
    ASSERT_TRUE(emitter.GetIsPlayingAnything(anything, false));
    EXPECT_TRUE(anything);

    // The fake engine is told to end the sound by itself. Had no instance been made, at() would
    // throw and fail the test.
    e2->Instances().at(0)->EndOnNextUpdate();
    Frame();
    Frame();
    EXPECT_EQ((std::vector<int32_t>{0, 1, 3}), Kinds());
    EXPECT_EQ(0u, emitter.GetNumKVAudioEventInstances()) << "shut down and destroyed when over";
    // Pending instances are included here, so nothing may be waiting either.
    ASSERT_TRUE(emitter.GetIsPlayingAnything(anything, true));
    EXPECT_FALSE(anything);
}

// One looping and one one-shot sound play side by side. The first stop must take the looping one
// alone; the general stop afterwards takes the other.
TEST_F(EmitterTest, StopAllLoopingStopsOnlyTheLoopingSounds)
{
    ASSERT_TRUE(emitter.Play(Event(3), &Keep, 0, 0));
    ASSERT_TRUE(emitter.Play(Event(1), &Keep, 0, 0));
    Frame();
    Frame();
    ASSERT_TRUE(emitter.StopAllLooping(false));
    // A stop is not complete at once: the engine has to report the end before the emitter can drop
    // the instance, hence two frames.
    Frame();
    Frame();
    EXPECT_FALSE(Playing(Event(3), true));
    EXPECT_TRUE(Playing(Event(1), true));
    ASSERT_TRUE(emitter.StopAll(false));
    Frame();
    Frame();
    EXPECT_EQ(0u, emitter.GetNumKVAudioEventInstances());
}

// A looping sound is stopped at once by the shut-down, which waits for the engine's notice of its end; an
// engine that never sends it ends the wait after 128 tries with the critical report.
TEST_F(EmitterTest, ShutDownStopsALoopingInstanceAndWaitsForItsEnd)
{
    for (const bool engineReportsTheEnd : {true, false})
    {
        SCOPED_TRACE(engineReportsTheEnd);
        EngineUpdatingSleeper updating;
        CountingSleeper silent;
        // The updating sleeper runs the engine during the wait, so the notice can arrive while the
        // shut-down blocks. The plain one just counts, and the engine stays silent.
        CountingSleeper& used = engineReportsTheEnd ? updating : silent;
        ASSERT_NO_FATAL_FAILURE(StartLoop(used));
        TakeCalls();
        emitter.ShutDown();
        EXPECT_TRUE(Called("e1: Event::stop(true)")) << "no fade-out";
        if (engineReportsTheEnd)
        {
            EXPECT_EQ(0u, emitter.GetNumKVAudioEventInstances());
            EXPECT_TRUE(ReportCapture::Reports().empty());
            EXPECT_EQ(3, Kinds().back());
        }
        else
        {
            // The wait sleeps once per try, so the count shows that it gave up at the limit and
            // not earlier.
            EXPECT_EQ(128, used.sleeps);
            EXPECT_EQ((std::vector<std::string>{"3 KVAudioCore/src/CKVAudioEmitter|KVAudio::CKVAudioEmitter::"
                                                "ShutDown(96):  ******************** CRITICAL! "
                                                "******************** Aborted due to safety loop counter!"}),
                      Lines());
            // The engine's notice comes after all; the instances go with the emitter's next shut-down.
            ShutDownWhatIsLeft();
        }
        // The sleeper in use is local to this pass, while the emitter lives on and is shut down
        // once more in TearDown. It must not keep the old address.
        emitter.SetSleeper(&sleeper);
    }
}

// The shut-down's 128 updates: the end noticed before the last one leaves nothing behind and no report, also
// when it is the 128th update that takes the instance; noticed later, the instance is left and reported.
TEST_F(EmitterTest, ShutDownReportsTheSafetyLoopOnlyWhenAnInstanceIsLeft)
{
    // Each update is followed by a sleep while an instance is left, so a notice in sleep n is seen
    // by update n + 1. Sleep 127 is thus still in time for the 128th and last update, whereas
    // sleep 128 comes after it. The 0 stands for a notice that does not come during the wait.
    const struct
    {
        int noticeAtSleep;
        int sleeps;
        bool left;
    } cases[] = {{1, 1, false}, {126, 126, false}, {127, 127, false}, {128, 128, true}, {0, 128, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.noticeAtSleep);
        // A fresh sleeper for each case, so its count of sleeps starts anew.
        LateEngineSleeper late(c.noticeAtSleep);
        ASSERT_NO_FATAL_FAILURE(StartLoop(late));
        emitter.ShutDown();
        EXPECT_EQ(c.sleeps, late.sleeps);
        EXPECT_EQ(c.left ? 1u : 0u, emitter.GetNumKVAudioEventInstances());
        EXPECT_EQ(c.left ? 1u : 0u, Lines().size());
        // Needed in the cases that leave an instance, so that the next one starts with an empty
        // emitter; in the others it finds nothing to take.
        ShutDownWhatIsLeft();
        emitter.SetSleeper(&sleeper);
    }
}
