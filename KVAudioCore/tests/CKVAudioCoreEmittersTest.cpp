/*
 * Runs the core's emitters against a fake audio engine and checks what they play, report and
 * count. The fixture arranges two events, sets the core up and offers helpers that create an
 * emitter and bring a sound to playing. Emitters move from the live registry to a doomed one when
 * they are shut down with sound left to finish, and much of the testing follows that step frame by
 * frame through Update. Callback kinds collect in the shared Kinds() list, reports in
 * ReportCapture, and both are cleared where a test needs a fresh start.
 */
#include "CallbackKinds.h"
#include "EventTestRig.h"
#include "KVAudioCore/CKVAudioEmitter.h"

#include <functional>

using KVAudio::CKVAudioCore;
using KVAudio::CKVAudioEventInstance3DStats;

namespace
{
// The beginning that the expected report lines share. Tests append the method, the line number in
// parentheses and the text, so a number that changes in the core has to change here too.
const std::string kCore = "2 KVAudioCore/src/CKVAudioCore|KVAudio::CKVAudioCore::";
} // namespace

namespace KVAudio
{
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of the
// type. A failed comparison then shows a source as, for example, (1, 2, 3; 2..40).
void PrintTo(const CKVAudioEventInstance3DStats& s, std::ostream* out)
{
    *out << "(" << s.x << ", " << s.y << ", " << s.z << "; " << s.minimumDistance << ".." << s.maximumDistance
         << ")";
}
} // namespace KVAudio

// The core's emitters over the fake project: e1 (GUID 3) loops, e2 (GUID 1) is a one-shot; both are 2D.
class EmitterCoreTest : public EventCoreTest
{
protected:
    void SetUp() override
    {
        EventCoreTest::SetUp();
        Kinds().clear();
        // The last property decides how the core treats a sound: 0 makes e1 looping, 1 makes e2 a
        // one-shot. Some tests set 2 later, which the core cannot decide on.
        e1->SetIntProperty(FMOD::kEventPropertyMode, 0).SetIntProperty(FMOD::kEventPropertyWillTerminate, 0);
        e2->SetIntProperty(FMOD::kEventPropertyMode, 0).SetIntProperty(FMOD::kEventPropertyWillTerminate, 1);
        core->SetSleeper(&updating);
        SetUpCore();
    }
    // The check is an EXPECT because GoogleTest's ASSERT macros return without a value and cannot
    // be used in a function that returns an ID.
    uint32_t NewEmitter()
    {
        uint32_t id = 0;
        EXPECT_TRUE(core->SetUpKVAudioEmitter(id));
        return id;
    }
    // Frames until the emitter plays the event (pre-playing not included).
    void PlayUntilPlaying(uint32_t id, uint32_t guid)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with a
        // sound that may not be playing.
        ASSERT_TRUE(core->PlayKVAudioEmitter(id, GuidOf(guid), &Keep, 0, 0));
        for (int frame = 0; frame < 3; ++frame)
            ASSERT_TRUE(core->Update(0.1f));
        bool playing = false;
        ASSERT_TRUE(core->GetIsKVAudioEmitterPlaying(id, GuidOf(guid), false, playing));
        ASSERT_TRUE(playing);
    }
    FakeAudioEngine::FakeEvent& EngineInstance(FakeAudioEngine::FakeEvent* event, size_t index = 0)
    {
        return *event->Instances().at(index);
    }

    EngineUpdatingSleeper updating;
};

TEST_F(EmitterCoreTest, TwoSetUpsGiveDistinctValidIDs)
{
    const uint32_t first = NewEmitter();
    const uint32_t second = NewEmitter();
    // Zero is not a valid ID, so callers can use it as a starting value.
    EXPECT_NE(0u, first);
    EXPECT_NE(first, second);
    for (const uint32_t id : {first, second})
        EXPECT_TRUE(core->SetKVAudioEmitterPosition(id, 1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(ReportCapture::Reports().empty());
}

// Playback allowed to finish: the ID is gone at once, the one-shot plays to its end without telling its
// player, and the emitter goes in the first update that finds it playing nothing.
TEST_F(EmitterCoreTest, AShutDownLettingPlaybackFinishDoomsTheEmitterUntilItsSoundEnds)
{
    const uint32_t id = NewEmitter();
    PlayUntilPlaying(id, 1);
    ASSERT_TRUE(core->ShutDownKVAudioEmitter(id, true, true));
    EXPECT_FALSE(Called("e2: Event::stop(false)") || Called("e2: Event::stop(true)"))
        << "a one-shot plays on";
    bool playing = false;
    // The shut-down took the ID out of use although its sound goes on, so the query fails as for
    // an unknown emitter; only the doomed registry still has it.
    EXPECT_FALSE(core->GetIsKVAudioEmitterPlaying(id, GuidOf(1), true, playing));
    EXPECT_EQ(
        std::vector<std::string>{kCore +
                                 "GetIsKVAudioEmitterPlaying(946):  ERROR!  Invalid KVAudioEmitter ID " +
                                 std::to_string(id) + "!"},
        Lines());
    ASSERT_EQ(1u, core->GetDoomedKVAudioEmitters().count(id));
    KVAudio::CKVAudioCoreStats stats;
    ASSERT_TRUE(core->GetKVAudioCoreStats(stats));
    // The emitter is still counted while it sounds, but its playing shows up under the doomed ones
    // and no longer under the live ones.
    EXPECT_EQ(1, stats.numEmitters);
    EXPECT_EQ(0, stats.numPlayingEmitters);
    EXPECT_EQ(1, stats.numPlayingDoomedEmitters);

    ASSERT_TRUE(core->Update(0.1f));
    ASSERT_TRUE(core->Update(0.1f));
    EXPECT_EQ(1u, core->GetDoomedKVAudioEmitters().count(id)) << "still sounding";
    // Two updates are needed from here. In the first, the end comes too late for the emitters'
    // step; in the second, the emitter finds nothing playing and is dropped.
    EngineInstance(e2).EndOnNextUpdate();
    ASSERT_TRUE(core->Update(0.1f));
    EXPECT_EQ(1u, core->GetDoomedKVAudioEmitters().count(id)) << "the end arrives after the emitters' step";
    ASSERT_TRUE(core->Update(0.1f));
    EXPECT_TRUE(core->GetDoomedKVAudioEmitters().empty());
    // The list holds the 0 from the sound's start and nothing more; an end reported to the player
    // would have added a 3.
    EXPECT_EQ(std::vector<int32_t>{0}, Kinds()) << "no callback once doomed";
}

// The counterpart of the previous test: with the first flag false, even a one-shot is cut off, so
// the emitter does not have to wait for a sound to end.
TEST_F(EmitterCoreTest, AShutDownWithoutFinishingStopsTheLoopingAndOneShotSoundsAlike)
{
    const uint32_t id = NewEmitter();
    PlayUntilPlaying(id, 1);
    // e1 is requested without an update afterwards, so the shut-down meets one sound that is
    // playing and one that was only just asked for.
    ASSERT_TRUE(core->PlayKVAudioEmitter(id, GuidOf(3), &Keep, 0, 0));
    ASSERT_TRUE(core->ShutDownKVAudioEmitter(id, false, false));
    // The engine's stop is looked for after one update and the emptied doomed registry after the
    // next.
    ASSERT_TRUE(core->Update(0.1f));
    EXPECT_TRUE(Called("e2: Event::stop(true)"));
    ASSERT_TRUE(core->Update(0.1f));
    EXPECT_TRUE(core->GetDoomedKVAudioEmitters().empty());
}

// An unknown ID: the stop's invalid ID, the shut-down's fallback, the unregistering and its caller.
TEST_F(EmitterCoreTest, AShutDownOfAnUnknownIDReportsTheWholeCascade)
{
    struct Case
    {
        bool allowPlaybackToFinish;
        std::vector<std::string> lines;
    };
    // The flag picks the stop that is tried first: true stops only looping sounds so that
    // one-shots can play out, false stops everything. From the unregistering on, both cascades
    // read alike.
    const std::vector<Case> cases = {
        {true,
         {kCore + "StopKVAudioEmitterAllLooping(928):  ERROR!  Invalid KVAudioEmitter ID 77!",
          kCore + "ShutDownKVAudioEmitter(600):  ERROR!  Failed to stop all looping on KVAudioEmitter 77!  "
                  "Attempting to just shut it down instead...",
          kCore + "UnregisterKVAudioEmitter(2885):  ERROR!  Invalid KVAudioEmitter ID 77!",
          kCore + "ShutDownAndUnregisterKVAudioEmitter(2900):  ERROR!  Failed to unregister KVAudioEmitter "
                  "ID 77!"}},
        {false,
         {kCore + "StopKVAudioEmitterAll(910):  ERROR!  Invalid KVAudioEmitter ID 77!",
          kCore + "ShutDownKVAudioEmitter(590):  ERROR!  Failed to stop all on KVAudioEmitter 77!  "
                  "Attempting to just shut it down instead...",
          kCore + "UnregisterKVAudioEmitter(2885):  ERROR!  Invalid KVAudioEmitter ID 77!",
          kCore + "ShutDownAndUnregisterKVAudioEmitter(2900):  ERROR!  Failed to unregister KVAudioEmitter "
                  "ID 77!"}},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, because the whole list of lines is compared and leftovers would
        // count as differences.
        ReportCapture::Reports().clear();
        EXPECT_FALSE(core->ShutDownKVAudioEmitter(77, c.allowPlaybackToFinish, true));
        EXPECT_EQ(c.lines, Lines());
    }
}

// A failed stop of a known emitter ends it at once instead of dooming it.
TEST_F(EmitterCoreTest, AFailedStopEndsTheEmitterAtOnce)
{
    const uint32_t id = NewEmitter();
    PlayUntilPlaying(id, 3);
    // With 2 the core cannot tell whether e1 loops, so stopping the looping sounds fails. The
    // emitter cannot be left to finish, since a looping sound might never end.
    e1->SetIntProperty(FMOD::kEventPropertyWillTerminate, 2);
    ReportCapture::Reports().clear();
    // The call still succeeds, because the fallback ended the emitter. For an unknown ID the same
    // call returns false, as the unregistering fails too.
    EXPECT_TRUE(core->ShutDownKVAudioEmitter(id, true, true));
    EXPECT_TRUE(core->GetKVAudioEmitters().empty());
    EXPECT_TRUE(core->GetDoomedKVAudioEmitters().empty());
    // Only this one line is looked for; the test leaves open what else the failed stop reports.
    const std::vector<std::string> lines = Lines();
    EXPECT_NE(
        lines.end(),
        std::find(lines.begin(), lines.end(),
                  kCore +
                      "ShutDownKVAudioEmitter(600):  ERROR!  Failed to stop all looping on KVAudioEmitter " +
                      std::to_string(id) + "!  Attempting to just shut it down instead..."));
    EXPECT_TRUE(Called("e1: Event::stop(true)")) << "stopped by the emitter's shut-down";
}

namespace
{
// Inside its emitter's update, the first sound's start shuts its emitter down; the looping sound's stop
// fails, so the emitter is ended rather than doomed, while its update is still walking its instances.
int32_t ShutDownOwnEmitter(int32_t kind, const Guid&, uint32_t emitterID, uint64_t, int64_t)
{
    Kinds().push_back(kind);
    // The kind is pushed first, so a size of 1 means the very first callback. Later ones,
    // including those the shut-down itself sets off, are only recorded and do not shut the emitter
    // down again.
    if (kind == 0 && Kinds().size() == 1)
        CKVAudioCore::GetInstance()->ShutDownKVAudioEmitter(emitterID, true, false);
    return 0;
}
} // namespace

TEST_F(EmitterCoreTest, AnEmitterEndedFromItsOwnCallbackGoesOnlyAfterItsUpdate)
{
    const uint32_t id = NewEmitter();
    // Makes the looping stop fail, which sends the shut-down inside the callback along the path
    // that ends the emitter at once.
    e1->SetIntProperty(FMOD::kEventPropertyWillTerminate, 2);
    ASSERT_TRUE(core->PlayKVAudioEmitter(id, GuidOf(3), &ShutDownOwnEmitter, 0, 0));
    // A second sound behind the first gives the update more instances to walk after the callback
    // has ended their emitter.
    ASSERT_TRUE(core->PlayKVAudioEmitter(id, GuidOf(1), &Keep, 0, 0));
    // Stops at the first callback, so the checks below see the state right after the update in
    // which the emitter shut itself down.
    for (int frame = 0; frame < 3 && Kinds().empty(); ++frame)
        ASSERT_TRUE(core->Update(0.1f));
    ASSERT_FALSE(Kinds().empty());
    EXPECT_TRUE(core->GetKVAudioEmitters().empty());
    EXPECT_TRUE(core->GetDoomedKVAudioEmitters().empty());
    EXPECT_EQ(3, Kinds().back()) << "stopped and over";
    // One more update has to succeed now that the emitter is gone from both registries.
    ASSERT_TRUE(core->Update(0.1f));
}

// No emitter is set up here, so ID 5 is unknown to every call. Each operation must refuse it
// before it looks at its other arguments.
TEST_F(EmitterCoreTest, EveryOperationChecksTheIDFirstWithItsOwnLine)
{
    // Adds one known meta event and one known set, so the cases mix names that exist with names
    // that do not; the outcome has to be the same.
    ASSERT_TRUE(core->AddKVAudioMetaEvent("m"));
    ASSERT_TRUE(core->AddKVAudioMetaEventSet("s"));
    float x = 0.0f;
    bool flag = false;
    struct Case
    {
        // The message text is the same for all operations, so the line number is what tells one
        // operation's check from another's.
        int line;
        std::function<bool()> call;
    };
    // Unknown names, events and sets as well: the ID is what is reported.
    const std::vector<Case> cases = {
        {623, [&] { return core->MetaifyKVAudioEmitter(5, "nope"); }},
        {648, [&] { return core->UnMetaifyKVAudioEmitter(5, "s"); }},
        {1738, [&] { return core->GetIsKVAudioEmitterMetaified(5, "nope", flag); }},
        {673, [&] { return core->SetKVAudioEmitterPosition(5, 0.0f, 0.0f, 0.0f); }},
        {691, [&] { return core->GetKVAudioEmitterPosition(5, x, x, x); }},
        {720, [&] { return core->SetKVAudioEmitterParameter(5, "p", 1.0f); }},
        {738, [&] { return core->GetKVAudioEmitterParameter(5, "p", x); }},
        {757, [&] { return core->MuteKVAudioEmitter(5); }},
        {781, [&] { return core->UnmuteKVAudioEmitter(5); }},
        {810, [&] { return core->PlayKVAudioEmitter(5, GuidOf(99), &Keep, 0, 0); }},
        {835, [&] { return core->PlayKVAudioEmitter(5, std::string("nope"), &Keep, 0, 0); }},
        {860, [&] { return core->StopKVAudioEmitter(5, GuidOf(99), true); }},
        {885, [&] { return core->StopKVAudioEmitter(5, std::string("m"), true); }},
        {910, [&] { return core->StopKVAudioEmitterAll(5, true); }},
        {928, [&] { return core->StopKVAudioEmitterAllLooping(5, true); }},
        {946, [&] { return core->GetIsKVAudioEmitterPlaying(5, GuidOf(99), true, flag); }},
        {971, [&] { return core->GetIsKVAudioEmitterPlaying(5, std::string("m"), true, flag); }},
        {996, [&] { return core->GetIsKVAudioEmitterPlayingAnything(5, true, flag); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        ReportCapture::Reports().clear();
        EXPECT_FALSE(c.call());
        // Exactly one report proves that the call stopped at the ID; going on to look up \"nope\"
        // or GUID 99 could have added a second.
        ASSERT_EQ(1u, Lines().size());
        // The opening parenthesis keeps the search to whole numbers: (623) is not found inside a
        // longer number such as 1623.
        EXPECT_NE(std::string::npos,
                  Lines()[0].find("(" + std::to_string(c.line) + "):  ERROR!  Invalid KVAudioEmitter ID 5!"))
            << Lines()[0];
    }
}

// The reverse of the test before: the ID is good, and neither \"m\" nor \"s\" has been added, so
// each call gets past the ID check and fails at the next one.
TEST_F(EmitterCoreTest, AKnownEmitterRefusesUnknownEventsMetaEventsAndSets)
{
    const uint32_t id = NewEmitter();
    bool flag = false;
    const std::string guid99 = GuidOf(99).ToString();
    struct Case
    {
        std::string line;
        std::function<bool()> call;
    };
    // A GUID argument selects the event overload and a std::string the meta event overload, which
    // is why the same method name appears with two line numbers, such as 817 and 842 for playing.
    const std::vector<Case> cases = {
        {"MetaifyKVAudioEmitter(630):  ERROR!  Invalid KVAudioMetaEventSet s!",
         [&] { return core->MetaifyKVAudioEmitter(id, "s"); }},
        {"UnMetaifyKVAudioEmitter(655):  ERROR!  Invalid KVAudioMetaEventSet s!",
         [&] { return core->UnMetaifyKVAudioEmitter(id, "s"); }},
        {"GetIsKVAudioEmitterMetaified(1745):  ERROR!  Invalid KVAudioMetaEventSet s!",
         [&] { return core->GetIsKVAudioEmitterMetaified(id, "s", flag); }},
        {"PlayKVAudioEmitter(817):  ERROR!  Could not get KVAudioEvent " + guid99 + "!",
         [&] { return core->PlayKVAudioEmitter(id, GuidOf(99), &Keep, 0, 0); }},
        {"PlayKVAudioEmitter(842):  ERROR!  Failed to get KVAudioMetaEvent m!",
         [&] { return core->PlayKVAudioEmitter(id, std::string("m"), &Keep, 0, 0); }},
        {"StopKVAudioEmitter(867):  ERROR!  Could not get KVAudioEvent " + guid99 + "!",
         [&] { return core->StopKVAudioEmitter(id, GuidOf(99), true); }},
        {"StopKVAudioEmitter(892):  ERROR!  Could not get KVAudioMetaEvent m!",
         [&] { return core->StopKVAudioEmitter(id, std::string("m"), true); }},
        {"GetIsKVAudioEmitterPlaying(953):  ERROR!  Could not get KVAudioEvent " + guid99 + "!",
         [&] { return core->GetIsKVAudioEmitterPlaying(id, GuidOf(99), true, flag); }},
        {"GetIsKVAudioEmitterPlaying(978):  ERROR!  Could not get KVAudioMetaEvent m!",
         [&] { return core->GetIsKVAudioEmitterPlaying(id, std::string("m"), true, flag); }},
    };
    for (const Case& c : cases)
    {
        ReportCapture::Reports().clear();
        EXPECT_FALSE(c.call());
        EXPECT_EQ(std::vector<std::string>{kCore + c.line}, Lines());
    }
}

// The null GUID is turned away before the ID is checked. The unknown ID 12345 therefore draws no
// report, while a GUID such as 99 with an unknown ID does.
TEST_F(EmitterCoreTest, TheNullGuidPlaysNothingSilentlyWhateverTheID)
{
    const uint32_t id = NewEmitter();
    EXPECT_FALSE(core->PlayKVAudioEmitter(id, Guid::NULL_GUID, &Keep, 0, 0));
    EXPECT_FALSE(core->PlayKVAudioEmitter(12345, Guid::NULL_GUID, &Keep, 0, 0));
    EXPECT_TRUE(ReportCapture::Reports().empty());
}

TEST_F(EmitterCoreTest, APositionIsWrittenOutOnlyOnSuccess)
{
    const uint32_t id = NewEmitter();
    ASSERT_TRUE(core->SetKVAudioEmitterPosition(id, 1.0f, 2.0f, 3.0f));
    // The value 7 differs from all three coordinates set above, so a failed call that wrote
    // anything would show.
    float x = 7.0f, y = 7.0f, z = 7.0f;
    EXPECT_FALSE(core->GetKVAudioEmitterPosition(id + 1, x, y, z));
    EXPECT_EQ(7.0f, x);
    EXPECT_EQ(7.0f, y);
    EXPECT_EQ(7.0f, z);
    ASSERT_TRUE(core->GetKVAudioEmitterPosition(id, x, y, z));
    EXPECT_EQ(1.0f, x);
    EXPECT_EQ(2.0f, y);
    EXPECT_EQ(3.0f, z);
}

// Meta events through the core: a set metaified on an emitter plays its mapping, and the set's removal
// lets go of the emitter first.
TEST_F(EmitterCoreTest, AMetaEventPlaysThroughTheEmittersSetUntilTheSetIsRemoved)
{
    const uint32_t id = NewEmitter();
    ASSERT_TRUE(core->AddKVAudioMetaEvent("step"));
    ASSERT_TRUE(core->AddKVAudioMetaEventSet("feet"));
    ASSERT_TRUE(core->SetKVAudioMetaEventSetMapping("feet", "step", GuidOf(1)));
    ASSERT_TRUE(core->MetaifyKVAudioEmitter(id, "feet"));
    bool metaified = false;
    ASSERT_TRUE(core->GetIsKVAudioEmitterMetaified(id, "feet", metaified));
    EXPECT_TRUE(metaified);
    ASSERT_TRUE(core->PlayKVAudioEmitter(id, std::string("step"), &Keep, 0, 0));
    bool playing = false;
    // No update has run since the play call, so the query passes true to count a sound that is
    // still pre-playing.
    ASSERT_TRUE(core->GetIsKVAudioEmitterPlaying(id, std::string("step"), true, playing));
    EXPECT_TRUE(playing);
    ASSERT_TRUE(core->StopKVAudioEmitter(id, std::string("step"), false));

    ASSERT_TRUE(core->RemoveKVAudioMetaEventSet("feet"));
    // A new set under the old name must start without the emitter; if the removal had left the
    // emitter attached by name, the query below would answer true.
    ASSERT_TRUE(core->AddKVAudioMetaEventSet("feet"));
    ASSERT_TRUE(core->GetIsKVAudioEmitterMetaified(id, "feet", metaified));
    EXPECT_FALSE(metaified);
    // The meta event still exists, but the emitter has no set that maps it. That fails without a
    // report, unlike a meta event the core does not know.
    EXPECT_FALSE(core->PlayKVAudioEmitter(id, std::string("step"), &Keep, 0, 0));
    EXPECT_TRUE(ReportCapture::Reports().empty());
}

TEST_F(EmitterCoreTest, FlushStopsTheEmittersAndTheDoomedOnes)
{
    const uint32_t kept = NewEmitter();
    const uint32_t doomed = NewEmitter();
    PlayUntilPlaying(kept, 3);
    PlayUntilPlaying(doomed, 1);
    ASSERT_TRUE(core->ShutDownKVAudioEmitter(doomed, true, true));
    TakeCalls();
    ASSERT_TRUE(core->Flush());
    EXPECT_TRUE(Called("e1: Event::stop(true)"));
    EXPECT_TRUE(Called("e2: Event::stop(true)"));
    ASSERT_TRUE(core->Update(0.1f));
    EXPECT_TRUE(core->GetDoomedKVAudioEmitters().empty());
    // Starts as true so that the false expected below must have been written by the call. The kept
    // emitter's ID stays valid after the flush; only its sounds are gone.
    bool playing = true;
    ASSERT_TRUE(core->GetIsKVAudioEmitterPlayingAnything(kept, true, playing));
    EXPECT_FALSE(playing);
}

// The core's shut-down ends both registries without waiting for the doomed sounds, and a new set-up starts
// with none.
TEST_F(EmitterCoreTest, TheShutDownEndsEveryEmitter)
{
    const uint32_t kept = NewEmitter();
    const uint32_t doomed = NewEmitter();
    PlayUntilPlaying(kept, 3);
    PlayUntilPlaying(doomed, 1);
    ASSERT_TRUE(core->ShutDownKVAudioEmitter(doomed, true, true));
    // Cleared so that the bodies searched below come from the dump alone.
    ReportCapture::Reports().clear();
    ASSERT_TRUE(core->Dump());
    const std::vector<std::string> bodies = ReportCapture::Bodies();
    // Two emitters were made, but the total shows 1, because the doomed one appears on its own
    // line. The padding is part of the compared text.
    EXPECT_NE(bodies.end(), std::find(bodies.begin(), bodies.end(), "Total KVAudioEmitters:          1"));
    EXPECT_NE(bodies.end(),
              std::find(bodies.begin(), bodies.end(), "Total doomed KVAudioEmitters playing:  1"));
    ReportCapture::Reports().clear();
    core->ShutDown();
    EXPECT_TRUE(core->GetKVAudioEmitters().empty());
    EXPECT_TRUE(core->GetDoomedKVAudioEmitters().empty());
    // An emitter destroyed before its own shut-down would leave this report, so its absence shows
    // that each was shut down first.
    for (const std::string& line : Lines())
        EXPECT_EQ(std::string::npos, line.find("Destructor called while still set up")) << line;
    ASSERT_TRUE(core->SetUp(Options()));
    float x = 0.0f;
    EXPECT_FALSE(core->GetKVAudioEmitterPosition(kept, x, x, x));
}

namespace
{
// Carries the mixer's answer from the callback to the test. It starts as true, so false means that
// the callback ran and was refused.
bool g_mixerAnswered = true;
// The player of a sound hears its end while the core shuts down, after the mixer went, and asks the mixer.
int32_t AskTheMixer(int32_t kind, const Guid&, uint32_t, uint64_t, int64_t)
{
    Kinds().push_back(kind);
    if (kind == 3)
        g_mixerAnswered = CKVAudioCore::GetInstance()->MuteKVAudioMixerCategory("master");
    return 0;
}
} // namespace

// No update runs between the play call and the shut-down, so the sound is still waiting. It never
// starts, and the one callback is kind 3.
TEST_F(EmitterCoreTest, ACallbackDuringTheShutDownFindsTheMixerGone)
{
    const uint32_t id = NewEmitter();
    ASSERT_TRUE(core->PlayKVAudioEmitter(id, GuidOf(1), &AskTheMixer, 0, 0));
    g_mixerAnswered = true;
    core->ShutDown();
    EXPECT_EQ(std::vector<int32_t>{3}, Kinds()) << "the waiting sound is over";
    EXPECT_FALSE(g_mixerAnswered);
    // The refusal must be the last line, so the shut-down may not report anything after the
    // callback.
    EXPECT_EQ(kCore + "MuteKVAudioMixerCategory(1007):  ERROR!  Not set up!", Lines().back());
}

// The 3D sources: e2 (GUID 1) on a live and on a doomed emitter, e3 (GUID 2) on a third, and e1 (GUID 3),
// whose maximum distance is as good as 0, beside e2 on the first.
TEST_F(EmitterCoreTest, ThreeDStatsListAudibleSourcesOfEventsInTheFilterIncludingDoomedEmitters)
{
    const int32_t kLinear = 0x200000;
    const auto distances = [&](FakeAudioEngine::FakeEvent* event, float minimum, float maximum)
    {
        event->SetIntProperty(FMOD::kEventPropertyRolloffFlags, kLinear)
            .SetFloatProperty(FMOD::kEventPropertyMinDistance, minimum)
            .SetFloatProperty(FMOD::kEventPropertyMaxDistance, maximum);
    };
    distances(e2, 2.0f, 40.0f);
    distances(e3, 3.0f, 30.0f);
    // The fixture prepares only e1 and e2, so e3 has to be given the same mode and made a one-shot
    // here.
    e3->SetIntProperty(FMOD::kEventPropertyMode, 0).SetIntProperty(FMOD::kEventPropertyWillTerminate, 1);
    distances(e1, 1.0f, 0.00005f);
    const uint32_t live = NewEmitter();
    const uint32_t doomed = NewEmitter();
    const uint32_t other = NewEmitter();
    ASSERT_TRUE(core->SetKVAudioEmitterPosition(live, 1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(core->SetKVAudioEmitterPosition(doomed, 4.0f, 5.0f, 6.0f));
    ASSERT_TRUE(core->SetKVAudioEmitterPosition(other, 7.0f, 8.0f, 9.0f));
    ASSERT_TRUE(core->PlayKVAudioEmitter(live, GuidOf(3), &Keep, 0, 0));
    ASSERT_TRUE(core->PlayKVAudioEmitter(other, GuidOf(2), &Keep, 0, 0));
    ASSERT_TRUE(core->PlayKVAudioEmitter(doomed, GuidOf(1), &Keep, 0, 0));
    // Comes last among the plays because its three updates also bring the sounds requested above
    // to playing. The shut-down follows, so that the doomed emitter has a sound to finish.
    PlayUntilPlaying(live, 1);
    ASSERT_TRUE(core->ShutDownKVAudioEmitter(doomed, true, true));
    ASSERT_EQ(1u, core->GetDoomedKVAudioEmitters().count(doomed));

    struct Case
    {
        const char* filter;
        std::vector<CKVAudioEventInstance3DStats> expected;
    };
    // Position first, then the minimum and maximum distance: this source stands at (1, 2, 3) and
    // reaches from 2 to 40.
    const CKVAudioEventInstance3DStats liveE2(1, 2, 3, 2, 40);
    const CKVAudioEventInstance3DStats doomedE2(4, 5, 6, 2, 40);
    const CKVAudioEventInstance3DStats otherE3(7, 8, 9, 3, 30);
    // The filter is a part of the event's full name, in either case: g/E2 finds p/g/e2, and s/e
    // finds only p/g/s/e3. Order counts as well: e2's sources come before e3's, the live one
    // first. No match, or only e1 without a usable range, gives an empty list and still succeeds.
    const Case cases[] = {
        {"", {liveE2, doomedE2, otherE3}},
        {"g/E2", {liveE2, doomedE2}},
        {"s/e", {otherE3}},
        {"e1", {}},
        {"e4", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.filter);
        std::vector<CKVAudioEventInstance3DStats> stats;
        EXPECT_TRUE(core->GetKVAudioEventInstances3DStats(c.filter, stats));
        EXPECT_EQ(c.expected, stats);
    }
    EXPECT_TRUE(ReportCapture::Reports().empty()) << testing::PrintToString(Lines());
}
