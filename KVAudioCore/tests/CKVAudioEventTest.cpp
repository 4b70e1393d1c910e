/*
 * Exercises CKVAudioEvent through the core over a fake engine. Setting up takes just an info
 * handle by name; a capture makes the core's updates fetch the event by GUID and poll it until it
 * is ready or has failed. Releasing the last reference keeps the data, and a doom lets a later
 * update free it. The remaining tests cover answers read from the info handle's properties, its
 * placement before play, and a shut-down that has to wait for a running load. Load scripts are set
 * on the fake events before the capture that uses them.
 */
#include "EventTestRig.h"

using KVAudio::CKVAudioEvent;
using LoadEnd = FakeAudioEngine::LoadScript::End;

using AudioEventTest = EventCoreTest;

namespace
{
// 2^32 - 1 in decimal, as the fake engine prints both bit masks of getMemoryInfo.
const std::string kAllBits = "4294967295";
} // namespace

TEST_F(AudioEventTest, ASetUpEventHoldsOnlyItsInfoHandleAndLoadsNothingUntilCaptured)
{
    ASSERT_TRUE(core->SetUp(Options()));
    EXPECT_TRUE(Called("EventSystem::getEvent(\"p/g/e2\", 6)"));
    const std::vector<std::string> byName = Records("GETEVBYN");
    // Three events with three fields for each: the name first and the serial last, so the serials
    // sit at 2, 5 and 8.
    ASSERT_EQ(9u, byName.size());
    // The name field is a fixed 512 bytes, so the text is compared up to its first zero and the
    // size separately.
    EXPECT_STREQ("p/g/e1", byName[0].c_str());
    EXPECT_EQ(512u, byName[0].size());
    EXPECT_EQ(Int(byName[2]) + 1, Int(byName[5])) << "one shared serial";
    EXPECT_EQ(Int(byName[5]) + 1, Int(byName[8]));
    EXPECT_EQ(uint32_t(Int(byName[5])), Event(1)->GetNameSerial());
    engine.calls.clear();

    ASSERT_TRUE(core->Update(0.1f));
    EXPECT_EQ(0u, CountCalls("EventSystem::getEventByGUID"));
    CKVAudioEvent* event = Event(1);
    EXPECT_TRUE(event->GetIsUnloaded());
    EXPECT_EQ(0u, event->GetMemoryUsed());
    EXPECT_EQ(0, event->GetReferenceCount());

    // A negative step is refused with a report and leaves the state as it was.
    EXPECT_FALSE(event->Update(-1.0f));
    EXPECT_EQ("Negative time delta (-1.000000)!", ReportCapture::Bodies().back());
    EXPECT_TRUE(event->GetIsUnloaded());
}

TEST_F(AudioEventTest, ACaptureLoadsByPollingAndOnlyADoomUnloads)
{
    // Two polls answer loading and the third answers ready. The first update both fetches and
    // polls, so the event is loaded after three updates, and its memory is measured just then.
    e2->SetLoadScript({2, LoadEnd::Ready}).SetMemoryUsed(4096);
    SetUpCore();
    CKVAudioEvent* event = Event(1);
    const std::string guid = FakeAudioArg(EngineGuidOf(1));

    ASSERT_TRUE(core->CaptureKVAudioEvent(GuidOf(1)));
    ASSERT_TRUE(core->Update(0.1f));
    EXPECT_EQ(
        (std::vector<std::string>{"EventSystem::getEventByGUID(" + guid + ", 1)", "e2: Event::getState()"}),
        TakeEventCalls());
    EXPECT_TRUE(event->GetIsLoading());
    ASSERT_TRUE(core->Update(0.1f));
    EXPECT_EQ(std::vector<std::string>{"e2: Event::getState()"}, TakeEventCalls());
    ASSERT_TRUE(core->Update(0.1f));
    EXPECT_EQ((std::vector<std::string>{"e2: Event::getState()",
                                        "e2: Event::getMemoryInfo(" + kAllBits + ", " + kAllBits + ")"}),
              TakeEventCalls());
    EXPECT_TRUE(event->GetIsLoaded());
    EXPECT_EQ(4096u, event->GetMemoryUsed());
    const std::vector<std::string> byGuid = Records("GETEVBYG");
    // The GUID as 16 raw bytes, the same 1 that getEventByGUID was given, and the serial.
    ASSERT_EQ(3u, byGuid.size());
    EXPECT_EQ(16u, byGuid[0].size());
    EXPECT_EQ(1, Int(byGuid[1]));
    EXPECT_EQ(event->GetGuidSerial(), uint32_t(Int(byGuid[2])));

    ASSERT_TRUE(core->ReleaseKVAudioEvent(GuidOf(1)));
    ASSERT_TRUE(core->Update(0.1f));
    // Keeping the data after the last release means that a later capture needs no new load.
    EXPECT_TRUE(event->GetIsLoaded()) << "released, but not doomed";
    EXPECT_TRUE(TakeEventCalls().empty());

    // Doom merely marks the event, and unloading is left to an update. The capture clears the
    // mark, and the release does not bring it back although the count is zero again.
    ASSERT_TRUE(event->Doom());
    ASSERT_TRUE(core->CaptureKVAudioEvent(GuidOf(1)));
    ASSERT_TRUE(core->ReleaseKVAudioEvent(GuidOf(1)));
    ASSERT_TRUE(core->Update(0.1f));
    EXPECT_TRUE(event->GetIsLoaded()) << "a capture after the doom took it back";

    ASSERT_TRUE(event->Doom());
    ASSERT_TRUE(core->Update(0.1f));
    // The engine frees event data through the parent group, by the event's own name and not its
    // full path.
    EXPECT_EQ((std::vector<std::string>{"e2: Event::getParentGroup()",
                                        "g: EventGroup::freeEventData(\"e2\", true)"}),
              TakeEventCalls());
    EXPECT_TRUE(event->GetIsUnloaded());
    EXPECT_EQ(0u, event->GetMemoryUsed());
    // The free is recorded under the serial of the handle got by name, not that of the load.
    EXPECT_EQ(std::vector<int32_t>{int32_t(event->GetNameSerial())}, IntRecords("FREEEVNT"));
}

TEST_F(AudioEventTest, ALoadOutOfMemoryFreesWhatItCanAndOtherwiseDropsEveryReference)
{
    engine.countEventMemory = true;
    e1->SetMemoryUsed(8192);
    e2->SetLoadScript({0, LoadEnd::ErrorOutOfMemory});
    SetUpCore();
    // GuidOf(3) is e1. Captured, loaded and released, it holds 8192 bytes that nobody refers to,
    // which makes it the one event that can be freed when memory runs out.
    ASSERT_TRUE(core->CaptureKVAudioEvent(GuidOf(3)));
    ASSERT_TRUE(core->Update(0.1f));
    ASSERT_TRUE(core->ReleaseKVAudioEvent(GuidOf(3)));
    ASSERT_TRUE(Event(3)->GetIsLoaded());
    TakeCalls();

    ASSERT_TRUE(core->CaptureKVAudioEvent(GuidOf(1)));
    // Adds an instance's reference to the core's own, so the zero count below shows that a failed
    // load drops both kinds.
    ASSERT_TRUE(Event(1)->CaptureForKVAudioEventInstance());
    ReportCapture::Reports().clear();
    ASSERT_TRUE(core->Update(0.1f));
    // The first failure frees e1, 8192 bytes or 8.0 KB (under 0.05 MB, hence 0.0), and that earns
    // a retry. The second failure finds nothing to free, so the load is given up.
    const std::vector<std::string> bodies = {
        "p/g/e2:  Error state detected (44)!", "Bytes freed:  8192 (8.0 KB, 0.0 MB)!",
        "p/g/e2:  Error state detected (44)!", "Bytes freed:  0 (0.0 KB, 0.0 MB)!",
        "p/g/e2:  Error during load!",
    };
    EXPECT_EQ(bodies, ReportCapture::Bodies()) << "freed once and loaded again, then nothing left to free";
    EXPECT_EQ(2u, CountCalls("EventSystem::getEventByGUID"));
    EXPECT_TRUE(Called("g: EventGroup::freeEventData(\"e1\", true)"));
    EXPECT_TRUE(Called("g: EventGroup::freeEventData(\"e2\", true)"))
        << "the failed load's data before the retry";
    EXPECT_TRUE(Event(3)->GetIsUnloaded());
    EXPECT_TRUE(Event(1)->GetIsUnloaded());
    EXPECT_EQ(0, Event(1)->GetReferenceCount()) << "no instance waits for a load that failed";

    e2->SetLoadScript({0, LoadEnd::Ready});
    // Here the request itself is refused, where before it was accepted and ended in an error.
    // Since e1 is already gone nothing is freed, so there is one request and one line about freed
    // bytes.
    engine.QueueResult("EventSystem::getEventByGUID", FMOD::kOutOfMemory);
    ReportCapture::Reports().clear();
    ASSERT_TRUE(core->CaptureKVAudioEvent(GuidOf(1)));
    ASSERT_TRUE(core->Update(0.1f));
    EXPECT_EQ((std::vector<std::string>{"Bytes freed:  0 (0.0 KB, 0.0 MB)!",
                                        "p/g/e2:  Failed to get FMOD loading Event (44)!",
                                        "p/g/e2:  Failed to load FMOD Event!"}),
              ReportCapture::Bodies())
        << "a refused load is asked again only when memory was freed";
    EXPECT_TRUE(Event(1)->GetIsUnloaded());
    EXPECT_EQ(0, Event(1)->GetReferenceCount());

    // The queued refusal was used up by the attempt before, and the failure leaves no mark on the
    // event that would block this one.
    ASSERT_TRUE(core->CaptureKVAudioEvent(GuidOf(1)));
    ASSERT_TRUE(core->Update(0.1f));
    EXPECT_TRUE(Event(1)->GetIsLoaded()) << "a later capture starts a new load";
}

TEST_F(AudioEventTest, TheWillTerminatePropertyDecidesLooping)
{
    struct Case
    {
        int32_t value;
        bool answers;
        bool looping;
        std::vector<std::string> bodies;
    };
    // Property 0 means looping and 1 means that the event ends by itself. With 2 and 3 the call
    // fails, each with its own text followed by the same closing one.
    const Case cases[] = {
        {0, true, true, {}},
        {1, true, false, {}},
        {2,
         false,
         true,
         {"p/g/e2:  Cannot determine if FMOD Event will terminate!",
          "p/g/e2:  Failed to determine if FMOD Event is looping!"}},
        {3,
         false,
         true,
         {"p/g/e2:  Unexpected return code for FMODEvent WillTerminate property (3)!",
          "p/g/e2:  Failed to determine if FMOD Event is looping!"}},
    };
    SetUpCore();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // Changing the property after the set-up works because GetIsLooping reads it anew on each
        // call.
        e2->SetIntProperty(FMOD::kEventPropertyWillTerminate, c.value);
        ReportCapture::Reports().clear();
        bool looping = true;
        EXPECT_EQ(c.answers, Event(1)->GetIsLooping(looping));
        EXPECT_EQ(c.looping, looping) << "left as the caller set it on failure";
        EXPECT_EQ(c.bodies, ReportCapture::Bodies());
    }
}

TEST_F(AudioEventTest, DistancesComeFromTheRolloffKind)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        uint32_t rolloff;
        bool distanceParameter;
        float minimum;
        float maximum;
    };
    // A 2D event has no distances whatever its rolloff says. Logarithmic and linear take the 2 and
    // 30 of the distance properties; custom takes the range of the "(distance)" parameter, 1 to
    // 50, and gives zeros without it instead of turning to the properties.
    const Case cases[] = {
        {"2D", 8, 0x200000, false, 0.0f, 0.0f},
        {"logarithmic", 16, 0x100000, false, 2.0f, 30.0f},
        {"linear", 16, 0x200000, false, 2.0f, 30.0f},
        {"custom", 16, 0x4000000, true, 1.0f, 50.0f},
        {"custom without its parameter", 16, 0x4000000, false, 0.0f, 0.0f},
        {"none", 16, 0, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new engine for each case, so that a parameter added for one is not still there in the
        // next.
        FakeAudioEngine fresh;
        AudioEngine::Install(&fresh);
        FakeAudioEngine::FakeEvent& event =
            fresh.AddProject("p.fev", "p").AddGroup("g").AddEvent("e", EngineGuidOf(1));
        event.SetIntProperty(FMOD::kEventPropertyMode, c.mode)
            .SetIntProperty(FMOD::kEventPropertyRolloffFlags, int32_t(c.rolloff))
            .SetFloatProperty(FMOD::kEventPropertyMinDistance, 2.0f)
            .SetFloatProperty(FMOD::kEventPropertyMaxDistance, 30.0f);
        if (c.distanceParameter)
            event.AddParameter("(distance)", 1.0f, 50.0f);
        ASSERT_TRUE(core->SetUp(Options()));
        // Starting from -1 shows that a zero result was really written.
        float minimum = -1.0f;
        float maximum = -1.0f;
        EXPECT_TRUE(Event(1)->GetMinMaxDistance(minimum, maximum));
        EXPECT_EQ(c.minimum, minimum);
        EXPECT_EQ(c.maximum, maximum);
        // The core shuts down while the engine it was set up on is still installed and alive; the
        // fixture's engine goes back in after that.
        core->ShutDown();
        AudioEngine::Install(&engine);
    }
    SetUpCore();
    engine.QueueResult("Event::getPropertyByIndex", FMOD::kFailed);
    float minimum = -1.0f;
    float maximum = -1.0f;
    EXPECT_FALSE(Event(1)->GetMinMaxDistance(minimum, maximum));
    // Unlike GetIsLooping, a failure here overwrites the caller's value with zero.
    EXPECT_EQ(0.0f, minimum);
    EXPECT_EQ((std::vector<std::string>{"p/g/e2:  Failed to retrieve FMOD Event mode property (1000)!",
                                        "p/g/e2:  Failed to get FMOD Event min/max distance!"}),
              ReportCapture::Bodies());
}

TEST_F(AudioEventTest, PreparingForPlayPlacesTheInfoHandle)
{
    SetUpCore();
    // No capture comes first: the placement goes to the info handle, which exists from the set-up
    // on.
    ASSERT_TRUE(Event(1)->PrepareForPlay(KVAudio::CKVAudioVector(1, 2, 3)));
    EXPECT_EQ(std::vector<std::string>{"e2: Event::set3DAttributes((1 2 3), (0 0 0), null)"},
              TakeEventCalls());
    const std::vector<std::string> records = Records("EVSET3D");
    ASSERT_EQ(3u, records.size());
    EXPECT_EQ(Event(1)->GetNameSerial(), uint32_t(Int(records[0])));
    // Three 4-byte floats make 12 bytes; the next field is the velocity in the same form, all
    // zero.
    EXPECT_EQ(12u, records[1].size());
    EXPECT_EQ(std::string(12, '\0'), records[2]) << "no velocity";
}

TEST_F(AudioEventTest, AShutDownWaitsForARunningLoadAndGivesUpAfter128Tries)
{
    e2->SetLoadScript({3, LoadEnd::Ready});
    e3->SetLoadScript({100000, LoadEnd::Ready});
    SetUpCore();
    ASSERT_TRUE(core->CaptureKVAudioEvent(GuidOf(1)));
    ASSERT_TRUE(core->CaptureKVAudioEvent(GuidOf(2)));
    ASSERT_TRUE(core->Update(0.1f));
    ASSERT_TRUE(Event(1)->GetIsLoading());

    Event(1)->ShutDown();
    // The update took the first of three loading polls and the first two attempts take the others,
    // sleeping after each. The third attempt finds the event ready and frees it, so there are 2
    // sleeps of 16, 32 in all.
    EXPECT_EQ(2, sleeper.sleeps) << "two more polls still loading, then ready and unloaded at once";
    EXPECT_EQ(32u, sleeper.slept);
    EXPECT_TRUE(Called("g: EventGroup::freeEventData(\"e2\", true)"));
    EXPECT_FALSE(Event(1)->GetIsSetUp());
    EXPECT_TRUE(Event(1)->GetGuid().IsNull());
    EXPECT_TRUE(Event(1)->GetName().empty());

    sleeper.sleeps = 0;
    ReportCapture::Reports().clear();
    Event(2)->ShutDown();
    // A load of 100000 polls outlasts all 128 attempts. The shut-down reports the abort once and
    // still takes the event's set-up away.
    EXPECT_EQ(128, sleeper.sleeps);
    EXPECT_EQ(
        (std::vector<std::string>{"3 KVAudioCore/src/CKVAudioEvent|KVAudio::CKVAudioEvent::ShutDown(126):  "
                                  "******************** CRITICAL! ******************** Aborted due to safety "
                                  "loop counter!"}),
        Lines());
    EXPECT_FALSE(Event(2)->GetIsSetUp());
}

TEST_F(AudioEventTest, ALoadThatEndsOnTheLastShutDownAttemptIsNoAbort)
{
    struct Case
    {
        const char* name;
        FakeAudioEngine::FakeEvent* event;
        uint32_t guid;
        int loadPolls;
        int sleeps;
        bool aborted;
    };
    // The set-up's update takes the first poll; each shut-down attempt takes one more.
    const Case cases[] = {
        {"ends on the 128th attempt", e2, 1, 128, 127, false},
        {"still loading after the 128th", e3, 2, 129, 128, true},
    };
    for (const Case& c : cases)
        c.event->SetLoadScript({c.loadPolls, LoadEnd::Ready});
    SetUpCore();
    for (const Case& c : cases)
        ASSERT_TRUE(core->CaptureKVAudioEvent(GuidOf(c.guid)));
    // One update starts both loads, so each event has used exactly one poll when its shut-down
    // begins.
    ASSERT_TRUE(core->Update(0.1f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sleeper.sleeps = 0;
        ReportCapture::Reports().clear();
        Event(c.guid)->ShutDown();
        EXPECT_EQ(c.sleeps, sleeper.sleeps);
        EXPECT_EQ(c.aborted, !ReportCapture::Reports().empty()) << testing::PrintToString(Lines());
        EXPECT_FALSE(Event(c.guid)->GetIsSetUp());
    }
}
