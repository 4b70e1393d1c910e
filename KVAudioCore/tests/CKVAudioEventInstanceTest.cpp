/*
 * Drives CKVAudioEventInstance over a fake audio engine and checks the engine calls it makes, the
 * notices it sends and the reports and records it leaves. A test asks for something with Play,
 * Stop or a setter, then steps updates that carry it out and compares what came of it. Notices
 * pass through a plain callback into one static list, which the fixture empties before a test
 * starts. Recorded calls are drained before a stretch that is compared as a whole ordered list.
 */
#include "KVAudioCore/CKVAudioEventInstance.h"
#include "EventTestRig.h"

#include <limits>

using KVAudio::CKVAudioEventInstance;
using KVAudio::CKVAudioVector;
using LoadEnd = FakeAudioEngine::LoadScript::End;

namespace
{
// One callback as received. In these tests kind 0 follows a start, 1 the end of something that
// played (stopped or run out), 2 a failure, and 3 comes last in every run.
struct Notice
{
    int32_t kind;
    uint32_t emitter;
    uint64_t target;
    int64_t data;
};
// The callback is a bare function pointer with no object behind it, so its results need a place
// that a free function can reach.
std::vector<Notice>& Notices()
{
    static std::vector<Notice> notices;
    return notices;
}
int32_t Record(int32_t kind, const Guid&, uint32_t emitter, uint64_t target, int64_t data)
{
    Notices().push_back({kind, emitter, target, data});
    return 0;
}
std::vector<int32_t> Kinds()
{
    std::vector<int32_t> kinds;
    for (const Notice& notice : Notices())
        kinds.push_back(notice.kind);
    return kinds;
}
} // namespace

// An instance of e2 (a 3D event with a parameter "speed") on emitter 7, over the fake; each frame is the
// core's update (the events load there and the engine's end notices arrive) followed by the instance's.
class EventInstanceTest : public EventCoreTest
{
protected:
    void SetUp() override
    {
        EventCoreTest::SetUp();
        Notices().clear();
        // 0x10 is the mode that gets placed in 3D; ATwoDimensionalEventGetsNoPlacement overwrites
        // it with 8.
        e2->SetIntProperty(FMOD::kEventPropertyMode, 0x10).AddParameter("speed", 0.0f, 10.0f);
        SetUpCore();
        instance.SetSleeper(&sleeper);
        ASSERT_TRUE(instance.SetUp(Event(1), 7, &Record, 11, -12));
    }
    void TearDown() override
    {
        // The instance works on an event owned by the core, so it lets go before the base tears
        // down. One test has already shut it down by then, so a second ShutDown must be harmless.
        instance.ShutDown();
        EventCoreTest::TearDown();
    }
    // A failed ASSERT here leaves this helper but not the test that called it.
    void Frame()
    {
        ASSERT_TRUE(core->Update(0.1f));
        ASSERT_TRUE(instance.Update(0.1f));
    }
    FakeAudioEngine::FakeEvent& Playing() { return *e2->Instances().at(0); }

    CKVAudioEventInstance instance;
};

TEST_F(EventInstanceTest, AOneShotPlaysFinishesAndIsOver)
{
    ASSERT_TRUE(instance.Play());
    // The "Played!" and "Finished!" lines checked below depend on this toggle; the clear after it
    // drops whatever was reported earlier.
    ASSERT_TRUE(core->ToggleDebugLogging(""));
    ReportCapture::Reports().clear();
    Frame();
    EXPECT_TRUE(instance.GetIsLoading());
    EXPECT_EQ(1, Event(1)->GetInstanceReferences());
    // The first frame only captured the event: the core's update ran before the instance's asked
    // for it. The load itself therefore falls into the next frame and heads the list below.
    TakeCalls();
    Frame();
    EXPECT_EQ("PLAYING", std::string(instance.GetStateName()));
    // The first three calls are the core loading the event. The instance then places the info
    // handle, fetches an event to play (last argument 0 instead of 1) and sets the callback before
    // start, so that even an early end finds its receiver.
    const std::vector<std::string> play = {
        "EventSystem::getEventByGUID(" + FakeAudioArg(EngineGuidOf(1)) + ", 1)",
        "e2: Event::getState()",
        "e2: Event::getMemoryInfo(4294967295, 4294967295)",
        "e2: Event::set3DAttributes((0 0 0), (0 0 0), null)",
        "EventSystem::getEventByGUID(" + FakeAudioArg(EngineGuidOf(1)) + ", 0)",
        "e2: Event::setCallback(callback)",
        "e2: Event::start()",
        "e2: Event::getPropertyByIndex(14)",
        "e2: Event::set3DAttributes((0 0 0), (0 0 0), null)",
        "e2: Event::getMute()",
        "e2: Event::getState()",
    };
    EXPECT_EQ(play, TakeEventCalls());
    EXPECT_EQ(std::vector<int32_t>{0}, Kinds());
    EXPECT_EQ(7u, Notices()[0].emitter);
    EXPECT_EQ(11u, Notices()[0].target);
    EXPECT_EQ(-12, Notices()[0].data);

    // The end arrives in the core's update and the instance's update follows in the same frame, so
    // 1 and 3 both come from this one Frame.
    Playing().EndOnNextUpdate();
    Frame();
    EXPECT_TRUE(instance.GetIsStopped());
    EXPECT_EQ((std::vector<int32_t>{0, 1, 3}), Kinds());
    EXPECT_EQ(0, Event(1)->GetInstanceReferences());
    EXPECT_EQ((std::vector<std::string>{"0 KVAudioDebugLog:  p/g/e2:  Played!",
                                        "0 KVAudioDebugLog:  p/g/e2:  Finished!"}),
              Lines());
    EXPECT_EQ(std::vector<int32_t>{int32_t(instance.GetSerial())}, IntRecords("EVSTART"));
    EXPECT_EQ(Event(1)->GetGuidSerial() + 1, instance.GetSerial())
        << "the event's load and the instance's play count on one serial";
    EXPECT_TRUE(Called("e2: Event::setCallback(null)")) << "the ended event keeps no pointer to the instance";
}

TEST_F(EventInstanceTest, ARefusalSendsFailedAndOverWithoutAnErrorLine)
{
    // With an empty pool the engine has no event to hand out. That counts as an ordinary outcome:
    // the notices are those of a failed start, but nothing is reported.
    e2->SetPoolSize(0);
    ASSERT_TRUE(instance.Play());
    Frame();
    ReportCapture::Reports().clear();
    Frame();
    Frame();
    EXPECT_EQ((std::vector<int32_t>{2, 3}), Kinds());
    EXPECT_TRUE(instance.GetIsStopped());
    EXPECT_TRUE(ReportCapture::Reports().empty());
    EXPECT_EQ(0, Event(1)->GetInstanceReferences());
}

TEST_F(EventInstanceTest, StoppingBeforeTheFirstUpdateIsOverAtOnceAndWhileLoadingIsOverOnly)
{
    ASSERT_TRUE(instance.Play());
    // No update has captured the event yet, so there is nothing to undo and Stop sends the final
    // notice itself.
    ASSERT_TRUE(instance.Stop(true));
    EXPECT_EQ(std::vector<int32_t>{3}, Kinds()) << "at once";
    Frame();
    EXPECT_EQ(0u, CountCalls("EventSystem::getEventByGUID")) << "nothing loaded";

    Notices().clear();
    // Five polls that still answer loading keep the event busy past the stop, which shows that the
    // instance does not wait for the load to finish.
    e2->SetLoadScript({5, LoadEnd::Ready});
    ASSERT_TRUE(instance.Play());
    Frame();
    ASSERT_TRUE(instance.GetIsLoading());
    ASSERT_TRUE(instance.Stop(true));
    // Once loading, Stop just notes the request; the next update releases the event and sends the
    // notice.
    EXPECT_TRUE(Notices().empty());
    Frame();
    EXPECT_TRUE(instance.GetIsStopped());
    EXPECT_EQ(std::vector<int32_t>{3}, Kinds());
    EXPECT_EQ(0, Event(1)->GetInstanceReferences());
}

TEST_F(EventInstanceTest, AFailedLoadAbortsTheWaitingInstance)
{
    // Frame one captures, frame two starts the load and uses up the one loading poll, and frame
    // three meets the error. The event then drops its references, which is how the waiting
    // instance learns of it.
    e2->SetLoadScript({1, LoadEnd::Error});
    ASSERT_TRUE(instance.Play());
    Frame();
    ReportCapture::Reports().clear();
    Frame();
    EXPECT_TRUE(instance.GetIsLoading()) << "still waiting for the load";
    Frame();
    const std::vector<std::string> bodies = ReportCapture::Bodies();
    ASSERT_FALSE(bodies.empty());
    EXPECT_EQ("KVAudioEvent p/g/e2 is no longer captured -- aborting!", bodies.back());
    EXPECT_EQ((std::vector<int32_t>{2, 3}), Kinds());
    EXPECT_TRUE(instance.GetIsStopped());
}

TEST_F(EventInstanceTest, AFadeOutIsCutShortByALaterImmediateStop)
{
    ASSERT_TRUE(instance.Play());
    Frame();
    Frame();
    ASSERT_TRUE(instance.GetIsPlaying());
    TakeCalls();
    ASSERT_TRUE(instance.Stop(true));
    // Updating the instance without the core keeps the engine's end notice from arriving, so the
    // fade-out is still running at the second stop.
    ASSERT_TRUE(instance.Update(0.1f));
    // The flags are opposite: Stop(true) allows the fade-out, while the engine's stop takes true
    // for immediate.
    EXPECT_EQ(std::vector<std::string>{"e2: Event::stop(false)"}, TakeEventCalls()) << "with its fade-out";
    EXPECT_EQ("STOPPING", std::string(instance.GetStateName()));
    ASSERT_TRUE(instance.Stop(false));
    ASSERT_TRUE(instance.Update(0.1f));
    EXPECT_EQ(std::vector<std::string>{"e2: Event::stop(true)"}, TakeEventCalls());
    const std::vector<std::string> stops = Records("EVSTOP");
    // Two fields per stop, so entries 1 and 3 are the engine's immediate flag, first 0 and then 1.
    ASSERT_EQ(4u, stops.size());
    EXPECT_EQ(std::string(1, '\0'), stops[1]);
    EXPECT_EQ(std::string(1, '\1'), stops[3]);
    Frame();
    EXPECT_TRUE(instance.GetIsStopped());
    EXPECT_EQ((std::vector<int32_t>{0, 1, 3}), Kinds());
}

TEST_F(EventInstanceTest, ParametersPositionsAndMuteReachOnlyWhatTheEngineEventHas)
{
    ASSERT_TRUE(instance.Play());
    Frame();
    Frame();
    TakeCalls();
    // An unknown name is no error to the caller: the call succeeds and has no effect.
    EXPECT_TRUE(instance.SetParameter("unknown", 1.0f));
    EXPECT_TRUE(Records("EVSETPRM").empty()) << "no record for a name the event lacks";
    EXPECT_TRUE(instance.SetParameter("speed", 2.5f));
    const std::vector<std::string> parameter = Records("EVSETPRM");
    ASSERT_EQ(4u, parameter.size());
    EXPECT_EQ(5, Int(parameter[1]));
    EXPECT_EQ("speed", parameter[2]);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    ReportCapture::Reports().clear();
    // One NaN component is enough to refuse the whole vector.
    EXPECT_FALSE(instance.SetPosition(CKVAudioVector(1, nan, 3)));
    EXPECT_EQ(std::vector<std::string>{"Invalid position vector (1.000000, nan, 3.000000) detected!"},
              ReportCapture::Bodies());
    EXPECT_TRUE(instance.SetPosition(CKVAudioVector(4, 5, 6)));
    EXPECT_TRUE(instance.Mute());
    TakeCalls();
    ASSERT_TRUE(instance.Update(0.1f));
    ASSERT_TRUE(instance.Update(0.1f));
    // Five calls from the first update, four from the second. The position is sent again in both,
    // but mute is compared with the engine's answer first, so setMute is missing the second time.
    const std::vector<std::string> settings = {
        "e2: Event::getPropertyByIndex(14)",
        "e2: Event::set3DAttributes((4 5 6), (0 0 0), null)",
        "e2: Event::getMute()",
        "e2: Event::setMute(true)",
        "e2: Event::getState()",
        "e2: Event::getPropertyByIndex(14)",
        "e2: Event::set3DAttributes((4 5 6), (0 0 0), null)",
        "e2: Event::getMute()",
        "e2: Event::getState()",
    };
    EXPECT_EQ(settings, TakeEventCalls()) << "mute is set only on a change";
    bool audible = true;
    EXPECT_TRUE(instance.GetIsAudible(audible));
    EXPECT_FALSE(audible) << "muted";
}

TEST_F(EventInstanceTest, ATwoDimensionalEventGetsNoPlacement)
{
    e2->SetIntProperty(FMOD::kEventPropertyMode, 8);
    ASSERT_TRUE(instance.Play());
    Frame();
    const size_t placed = Records("EVSET3D").size();
    Frame();
    ASSERT_TRUE(instance.GetIsPlaying());
    // A placement writes three fields, so three more means exactly one placement; the playing
    // event adds none.
    EXPECT_EQ(placed + 3, Records("EVSET3D").size()) << "only the info handle's placement before play";
    ASSERT_TRUE(instance.Update(0.1f));
    EXPECT_EQ(placed + 3, Records("EVSET3D").size());
}

TEST_F(EventInstanceTest, AStartThatFailsLeavesNoCallbackOnTheEngineEvent)
{
    engine.QueueResult("Event::start", FMOD::kFailed);
    ASSERT_TRUE(instance.Play());
    Frame();
    ReportCapture::Reports().clear();
    Frame();
    EXPECT_EQ((std::vector<std::string>{"p/g/e2:  Failed to play FMOD Event (1000)!",
                                        "p/g/e2:  Failed to play FMOD Event!"}),
              ReportCapture::Bodies());
    Frame();
    EXPECT_EQ((std::vector<int32_t>{2, 3}), Kinds());
    EXPECT_TRUE(Called("e2: Event::setCallback(null)"));
    // Imitates the engine giving the same event to another user, then ending it after the instance
    // has shut down. A callback left behind would call into that instance.
    Playing().playing = true;
    Playing().EndOnNextUpdate();
    instance.ShutDown();
    ASSERT_TRUE(core->Update(0.1f)) << "an end of the reused event reaches nobody";
    EXPECT_EQ((std::vector<int32_t>{2, 3}), Kinds());
}

TEST_F(EventInstanceTest, SetUpChecksItsArguments)
{
    CKVAudioEventInstance other;
    ReportCapture::Reports().clear();
    EXPECT_FALSE(other.SetUp(nullptr, 7, &Record, 0, 0));
    EXPECT_FALSE(other.SetUp(Event(1), 0, &Record, 0, 0));
    KVAudio::CKVAudioEvent unset;
    EXPECT_FALSE(other.SetUp(&unset, 7, &Record, 0, 0));
    // The checks run in this order: null event, emitter 0, event not set up. The gap in the last
    // text is the empty name of the unset event.
    EXPECT_EQ((std::vector<std::string>{"NULL SourceKVAudioEvent!", "Invalid OwningKVAudioEmitterID!",
                                        "Source KVAudioEvent  is not set up!"}),
              ReportCapture::Bodies());
    EXPECT_FALSE(other.GetIsSetUp());
}

// The shut-down stops a playing instance at once and waits up to 128 updates for the engine's notice of its
// end: brought to rest by any of them, the 128th too, it is no abort; still playing after them, it is.
TEST_F(EventInstanceTest, ShutDownReportsTheSafetyLoopOnlyWhenTheInstanceIsNotAtRest)
{
    const struct
    {
        int noticeAtSleep;
        int sleeps;
        // The notice comes during the given sleep and is seen by the update after it. At sleep 127
        // the 128th update still sees it; at sleep 128 no update is left, and 0 means it never
        // comes.
        bool left;
    } cases[] = {{1, 1, false}, {126, 126, false}, {127, 127, false}, {128, 128, true}, {0, 128, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.noticeAtSleep);
        // Declared before the instance that points to it, so it is destroyed after it.
        LateEngineSleeper late(c.noticeAtSleep);
        CKVAudioEventInstance playing;
        playing.SetSleeper(&late);
        ASSERT_TRUE(playing.SetUp(Event(1), 7, &Record, 0, 0));
        ASSERT_TRUE(playing.Play());
        for (int frame = 0; frame < 2; ++frame)
        {
            ASSERT_TRUE(core->Update(0.1f));
            ASSERT_TRUE(playing.Update(0.1f));
        }
        ASSERT_EQ("PLAYING", std::string(playing.GetStateName()));
        ReportCapture::Reports().clear();
        playing.ShutDown();
        EXPECT_EQ(c.sleeps, late.sleeps);
        // Giving up still takes the set-up away, but the state stays short of stopped.
        EXPECT_EQ(c.left, !playing.GetIsStopped());
        EXPECT_EQ(c.left ? 1u : 0u, Lines().size());
        EXPECT_FALSE(playing.GetIsSetUp());
    }
}
