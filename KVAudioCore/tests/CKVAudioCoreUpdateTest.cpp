/*
 * Drives the core's per-frame update, listener stance, memory freeing, statistics, debug log and
 * dump against a fake engine that notes the calls it gets. A test scripts the engine through its
 * fields or through queued results, calls the core, then compares engine calls, captured reports
 * and written records. Calls and reports pile up over a whole test, so they are cleared just
 * before the step under judgement. Queued results are used up by the next matching call, which
 * makes the place where they are queued part of the test.
 */
#include "EventTestRig.h"

#include <algorithm>
#include <cmath>
#include <limits>

using KVAudio::CKVAudioCore;
using KVAudio::CKVAudioCorePeakStats;
using KVAudio::CKVAudioCoreStats;
using KVAudio::CKVAudioEventInstance3DStats;
using KVAudio::KVAudioCoreOptions;

namespace
{
// Reads the float at a position counted in floats, not bytes: index 1 starts at byte 4. The copy
// avoids reading a float through a char pointer that may not be aligned for it. Nothing checks the
// length, so the record must hold at least index + 1 floats.
float Float(const std::string& record, size_t index)
{
    float value = 0.0f;
    std::memcpy(&value, record.data() + index * sizeof value, sizeof value);
    return value;
}
} // namespace

using CoreUpdateTest = EventCoreTest;

// Both steps run on one core: the refused step must leave no engine call and no record, so
// whatever is found afterwards belongs to the zero step.
TEST_F(CoreUpdateTest, ANegativeStepIsRefusedWithNothingDoneAndAZeroStepRunsEveryStep)
{
    KVAudioCoreOptions options = Options();
    // A small fixed channel count makes the total predictable: 4 calls for the steps plus 32 for
    // the channels, 36 in all.
    options.engineChannels = 32;
    ASSERT_TRUE(core->SetUp(options));
    engine.calls.clear();

    EXPECT_FALSE(core->Update(-0.001f));
    EXPECT_EQ(std::vector<std::string>{"Negative time delta (-0.001000)!"}, ReportCapture::Bodies());
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_TRUE(Records("EVSYS3DL").empty());

    EXPECT_TRUE(core->Update(0.0f));
    // The order matters as much as the calls: listener first, then the event system, then the
    // figures read back from it. The vectors are position, velocity, forward and up of a listener
    // that nobody has placed.
    const std::vector<std::string> expected = {
        "EventSystem::set3DListenerAttributes(0, (0 0 0), (0 0 0), (0 0 1), (0 1 0))",
        "EventSystem::update()",
        "FMOD_Memory_GetStats()",
        "System::getCPUUsage()",
    };
    // Fatal on purpose, since the next check takes an iterator four calls past the beginning.
    ASSERT_EQ(expected.size() + 32, engine.calls.size());
    EXPECT_EQ(expected, std::vector<std::string>(engine.calls.begin(), engine.calls.begin() + 4));
    // Channels count from zero, so the last of 32 is 31.
    EXPECT_EQ("System::getChannel(31)", engine.calls.back()) << "every engine channel is walked";
    EXPECT_EQ(4u, Records("EVSYS3DL").size()) << "position, velocity, forward and up";
    EXPECT_EQ(1u, Records("EVSYSUPD").size());
    // The reports are not cleared between the two updates, so a count of one also proves that the
    // zero step was silent.
    EXPECT_EQ(1u, ReportCapture::Reports().size()) << "no report but the refusal";
}

// For each engine call of the update, one failure is queued and the update must end there. The
// following update must succeed, so a failure leaves no lasting state behind.
TEST_F(CoreUpdateTest, AFailingStepStopsTheFrameWhereItFailed)
{
    struct Case
    {
        const char* operation;
        // Reports run from the innermost function outwards. A failing memory or CPU query is
        // reported at three levels, a failing listener or event system call at two.
        std::vector<std::string> bodies;
        // Only the beginning of the call's text, because the noted call goes on with its
        // arguments.
        const char* lastCall;
    };
    const Case cases[] = {
        {"EventSystem::set3DListenerAttributes",
         {"Failed to set FMOD System Listener 3D attributes (1000)!",
          "Failed to update FMOD System Listener settings!"},
         "EventSystem::set3DListenerAttributes"},
        {"EventSystem::update",
         {"Failed to update FMOD Event System (1000)!", "Failed to update FMOD Event System!"},
         "EventSystem::update"},
        {"FMOD_Memory_GetStats",
         {"Failed to get FMOD memory stats (1000)!", "Failed to get FMOD System memory used amount!",
          "Failed to update peak KVAudioCoreStats!"},
         "FMOD_Memory_GetStats"},
        {"System::getCPUUsage",
         {"Failed to get FMOD System CPU usage (1000)!", "Failed to get FMOD System CPU usage!",
          "Failed to update peak KVAudioCoreStats!"},
         "System::getCPUUsage"},
    };
    SetUpCore();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.operation);
        engine.calls.clear();
        ReportCapture::Reports().clear();
        // One queued result spoils one call; the second update below finds the queue empty and
        // gets the engine's normal answer.
        engine.QueueResult(c.operation, FMOD::kFailed);
        EXPECT_FALSE(core->Update(0.1f));
        EXPECT_EQ(c.bodies, ReportCapture::Bodies());
        ASSERT_FALSE(engine.calls.empty());
        // Searching backwards from position 0 can match only at the start, so 0 means "starts
        // with". As this is the last call noted, no later step was run.
        EXPECT_EQ(0u, engine.calls.back().rfind(c.lastCall, 0)) << engine.calls.back();
        EXPECT_TRUE(core->Update(0.1f)) << "the next frame starts again";
    }
}

// The checks go position, up, forward, then the angle between the two. Within one vector,
// finiteness comes before length: an infinite up is reported as invalid, not as lacking unit
// length.
TEST_F(CoreUpdateTest, AStanceIsCheckedInOrderAndNothingIsStoredOnFailure)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        float position[3];
        // Up stands before forward, in the order in which the stance call takes its arguments.
        float up[3];
        float forward[3];
        // Null marks a stance that must be accepted.
        const char* body;
    };
    const Case cases[] = {
        {"NaN position",
         {nan, 0, 0},
         {0, 1, 0},
         {0, 0, 1},
         "Invalid position vector (nan, 0.000000, 0.000000) detected!"},
        {"infinite up",
         {0, 0, 0},
         {0, inf, 0},
         {0, 0, 1},
         "Invalid up vector (0.000000, inf, 0.000000) detected!"},
        {"up of length 2",
         {0, 0, 0},
         {0, 2, 0},
         {0, 0, 1},
         "Up vector (0.000000, 2.000000, 0.000000) is not a unit vector!"},
        {"NaN forward",
         {0, 0, 0},
         {0, 1, 0},
         {0, 0, nan},
         "Invalid Forward vector (0.000000, 0.000000, nan) detected!"},
        {"short forward",
         {0, 0, 0},
         {0, 1, 0},
         {0, 0, 0.5f},
         "Forward vector (0.000000, 0.000000, 0.500000) is not a unit vector!"},
        {"up equal to forward",
         {0, 0, 0},
         {0, 1, 0},
         {0, 1, 0},
         "Up vector (0.000000, 1.000000, 0.000000) is not orthogonal to forward vector (0.000000, 1.000000, "
         "0.000000)!"},
        {"up nearly orthogonal", {4, 5, 6}, {0, 1, 0.00005f}, {0, 0, 1}, nullptr},
    };
    // One set-up serves all cases, so the accepted stance has to stay last: the checks after the
    // loop expect its position.
    SetUpCore();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReportCapture::Reports().clear();
        // The statistics carry the listener's position and directions, so comparing them before
        // and after reveals even a partly stored stance.
        CKVAudioCoreStats before;
        ASSERT_TRUE(core->GetKVAudioCoreStats(before));
        const bool stored =
            core->SetKVAudioListenerStance(c.position[0], c.position[1], c.position[2], c.up[0], c.up[1],
                                           c.up[2], c.forward[0], c.forward[1], c.forward[2]);
        CKVAudioCoreStats after;
        ASSERT_TRUE(core->GetKVAudioCoreStats(after));
        if (c.body)
        {
            EXPECT_FALSE(stored);
            EXPECT_EQ(std::vector<std::string>{c.body}, ReportCapture::Bodies());
            EXPECT_TRUE(before == after) << "nothing stored";
        }
        else
        {
            EXPECT_TRUE(stored);
            EXPECT_TRUE(ReportCapture::Bodies().empty());
            // The accepted up vector is (0, 1, 0.00005) and forward is (0, 0, 1), so their dot
            // product is 0.00005 instead of 0. That lies within the tolerance, and the vector is
            // stored as given, without being straightened.
            EXPECT_FLOAT_EQ(4.0f, after.listenerPositionX);
            EXPECT_FLOAT_EQ(0.00005f, after.listenerUpZ);
        }
    }
    EXPECT_TRUE(Called("EventSystem::set3DListenerAttributes(0, (0 0 0), (0 0 0), (0 0 1), (0 1 0))") ==
                false)
        << "the stance reaches the engine only in an update";
    // The loop does not call Update, so the position of the last case, x = 4, is handed to the
    // engine by this one.
    ASSERT_TRUE(core->Update(0.1f));
    EXPECT_FLOAT_EQ(4.0f, engine.listenerPosition.x);
}

// The listener moves one unit along x per 0.1 second, a speed of 10. The mean is taken over eight
// places from the start, with the unfilled ones counting as zero: after one move it is 10 / 8 =
// 1.25, after two 20 / 8 = 2.5, and from the eighth move on it stays at 10.
TEST_F(CoreUpdateTest, TheListenerVelocityIsTheMeanOfTheLastEightSamplesWithDopplerOn)
{
    SetUpCore();
    ASSERT_TRUE(core->EnableKVAudioListenerDoppler());
    const float expected[] = {0.0f, 1.25f, 2.5f, 3.75f, 5.0f, 6.25f, 7.5f, 8.75f, 10.0f, 10.0f, 10.0f};
    for (int frame = 0; frame < 11; ++frame)
    {
        SCOPED_TRACE(frame);
        // Frame 0 sets x to 0, where the listener already is, so its sample is zero. The first
        // real movement comes with frame 1.
        ASSERT_TRUE(core->SetKVAudioListenerStance(float(frame), 0, 0, 0, 1, 0, 0, 0, 1));
        ASSERT_TRUE(core->Update(0.1f));
        EXPECT_NEAR(expected[frame], engine.listenerVelocity.x, 0.0001f);
        EXPECT_EQ(0.0f, engine.listenerVelocity.y);
    }
    const std::vector<std::string> listener = Records("EVSYS3DL");
    // Eleven updates write four records each, position, velocity, forward and up. The last
    // update's group therefore starts at index 40, with the velocity at 41.
    ASSERT_EQ(44u, listener.size());
    EXPECT_FLOAT_EQ(10.0f, Float(listener[40], 0)) << "the last position";
    EXPECT_FLOAT_EQ(10.0f, Float(listener[41], 0)) << "the last velocity";

    ASSERT_TRUE(core->SetKVAudioListenerStance(20, 0, 0, 0, 1, 0, 0, 0, 1));
    // The jump from 10 to 20 within 0.00005 second would be a sample of 200000, and one eighth of
    // that, 25000, would swamp the mean. Steps this short are left out of it.
    ASSERT_TRUE(core->Update(0.00005f));
    EXPECT_NEAR(10.0f, engine.listenerVelocity.x, 0.0001f) << "a step within a ten-thousandth adds no sample";

    ASSERT_TRUE(core->DisableKVAudioListenerDoppler());
    // A full step, long enough to add a sample, so the zero below comes from doppler being off and
    // not from the length of the step.
    ASSERT_TRUE(core->Update(0.1f));
    EXPECT_EQ(0.0f, engine.listenerVelocity.x) << "no velocity without doppler";
}

// With a pool, freeing starts above nine tenths of it: 0.9 * 1048576 = 943718.4, so 943718 bytes
// do not start it and 943719 do. Without a pool there is no size to compare with, and a single
// used byte is enough.
TEST_F(CoreUpdateTest, FreeingRunsWhenMemoryIsHighOrWithoutAPoolWheneverAnyIsUsed)
{
    struct Case
    {
        const char* name;
        uint32_t pool;
        int32_t used;
        bool frees;
    };
    const Case cases[] = {
        {"no pool, nothing used", 0, 0, false},
        {"no pool, one byte used", 0, 1, true},
        {"pool at nine tenths", 1048576, 943718, false},
        {"pool above nine tenths", 1048576, 943719, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KVAudioCoreOptions options = Options();
        options.memoryPoolSize = c.pool;
        // The cases without a pool hand the core allocation functions instead.
        if (c.pool == 0)
        {
            options.customAllocate = &Allocate;
            options.customReallocate = &Reallocate;
            options.customFree = &Free;
        }
        ASSERT_TRUE(core->SetUp(options));
        engine.memoryCurrent = c.used;
        ReportCapture::Reports().clear();
        engine.calls.clear();
        // Starts at a value that cannot be a result, so the 0 expected below proves that the call
        // writes the figure even when it decides not to free.
        int32_t freed = -1;
        EXPECT_TRUE(core->FreeUnusedFMODMemoryIfNecessary(&freed));
        // The fake's used figure is fixed here and does not fall when something is freed, so the
        // difference is 0 in the freeing cases too.
        EXPECT_EQ(0, freed);
        EXPECT_EQ(c.frees, Called("MusicSystem::freeSoundData(false)"));
        // The report of freed bytes appears exactly when freeing ran, even for 0 bytes; a call
        // that decides against it says nothing.
        EXPECT_EQ(c.frees ? std::vector<std::string>{"Bytes freed:  0 (0.0 KB, 0.0 MB)!"}
                          : std::vector<std::string>{},
                  ReportCapture::Bodies());
        // The next case sets the core up again with another pool size.
        core->ShutDown();
    }
}

// Two events are loaded and one is released before the freeing. The released one has to go and its
// size has to be the reported figure; the captured one has to stay.
TEST_F(CoreUpdateTest, FreeingDoomsLoadedEventsWithoutReferencesAndReportsTheBytes)
{
    // Makes the fake's memory figure follow the loaded events, so that unloading one lowers it and
    // the freed amount can be measured.
    engine.countEventMemory = true;
    e1->SetMemoryUsed(3 * 1048576);
    e2->SetMemoryUsed(1024);
    SetUpCore();
    // The numbers do not match the names: 3 is e1 with its 3 MB, 1 is e2 with 1024 bytes, and 2 is
    // e3.
    ASSERT_TRUE(core->CaptureKVAudioEvent(GuidOf(3)));
    ASSERT_TRUE(core->CaptureKVAudioEvent(GuidOf(1)));
    // Capturing alone does not finish the load; the events are loaded once an update has run.
    ASSERT_TRUE(core->Update(0.1f));
    ASSERT_TRUE(Event(3)->GetIsLoaded() && Event(1)->GetIsLoaded());
    // Takes the last reference away. The event stays in memory until the freeing below, which is
    // why its 3 MB can still be measured as freed.
    ASSERT_TRUE(core->ReleaseKVAudioEvent(GuidOf(3)));
    ReportCapture::Reports().clear();

    int32_t freed = 0;
    EXPECT_TRUE(core->FreeUnusedFMODMemory(&freed));
    EXPECT_EQ(3 * 1048576, freed);
    // The three figures are one amount: 3145728 / 1024 = 3072.0 KB, and 3072 / 1024 = 3.0 MB.
    EXPECT_EQ(std::vector<std::string>{"Bytes freed:  3145728 (3072.0 KB, 3.0 MB)!"},
              ReportCapture::Bodies());
    EXPECT_TRUE(Event(3)->GetIsUnloaded()) << "doomed and unloaded at once";
    EXPECT_TRUE(Event(1)->GetIsLoaded()) << "still captured";
    EXPECT_EQ(1u, Records("MUSFREE").size());
    EXPECT_TRUE(core->FreeUnusedFMODMemory(nullptr)) << "no out: no figure asked for";
}

// The freed amount is the used memory before minus the used memory after. If either reading is
// missing there is no difference to form, so 0 is given, but the freeing itself must go ahead and
// the call must succeed.
TEST_F(CoreUpdateTest, AFailedMemoryReadStillFreesAndReportsNoBytes)
{
    struct Case
    {
        const char* name;
        // Results for the readings in turn: a single failure hits the first reading, a success
        // followed by a failure hits the second.
        std::vector<FMOD::Result> reads;
    };
    const Case cases[] = {
        {"read before fails", {FMOD::kFailed}},
        {"read after fails", {FMOD::kOk, FMOD::kFailed}},
    };
    engine.countEventMemory = true;
    e1->SetMemoryUsed(3 * 1048576);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUpCore();
        ASSERT_TRUE(core->CaptureKVAudioEvent(GuidOf(3)));
        ASSERT_TRUE(core->Update(0.1f));
        ASSERT_TRUE(Event(3)->GetIsLoaded());
        ASSERT_TRUE(core->ReleaseKVAudioEvent(GuidOf(3)));
        engine.calls.clear();
        ReportCapture::Reports().clear();
        // Queued as late as possible, because the update above also reads the memory statistics
        // and would have used these results up.
        for (FMOD::Result read : c.reads)
            engine.QueueResult("FMOD_Memory_GetStats", read);

        int32_t freed = -1;
        EXPECT_TRUE(core->FreeUnusedFMODMemory(&freed));
        EXPECT_EQ(0, freed) << "the figure is unknown";
        // One failure report and then the usual line with 0 bytes, the same whichever reading
        // failed.
        EXPECT_EQ((std::vector<std::string>{"Failed to get FMOD memory stats (1000)!",
                                            "Bytes freed:  0 (0.0 KB, 0.0 MB)!"}),
                  ReportCapture::Bodies());
        EXPECT_TRUE(Event(3)->GetIsUnloaded()) << "the unused event is freed all the same";
        EXPECT_TRUE(Called("MusicSystem::freeSoundData(false)"));
        core->ShutDown();
    }
}

// Peaks are gathered by updates, field by field, while the current statistics are asked from the
// engine on request. The engine's figures are changed between two updates to tell the two apart.
TEST_F(CoreUpdateTest, StatisticsAndPeaksFollowTheEngine)
{
    KVAudioCoreOptions options = Options();
    options.engineChannels = 32;
    // Three channels: one playing and heard, one playing but not heard, one idle. A full walk
    // therefore counts 2 playing voices and 1 audible.
    engine.AddSystemChannel(true, false);
    engine.AddSystemChannel(true, true);
    engine.AddSystemChannel(false, false);
    ASSERT_TRUE(core->SetUp(options));
    // Hits the first channel query of the coming update. That channel is skipped while the walk
    // goes on, so only the second channel is counted and the update still succeeds.
    engine.QueueResult("System::getChannel", FMOD::kFailed);
    engine.cpuDsp = 1.0f;
    engine.cpuStream = 2.0f;
    engine.cpuUpdate = 3.0f;
    engine.cpuTotal = 6.0f;
    engine.memoryCurrent = 5000;
    ASSERT_TRUE(core->CaptureKVAudioEvent(GuidOf(2)));
    ASSERT_TRUE(core->Update(0.1f));

    CKVAudioCorePeakStats peak;
    ASSERT_TRUE(core->GetPeakKVAudioCoreStats(peak));
    EXPECT_EQ(5000u, peak.memoryUsed);
    EXPECT_FLOAT_EQ(6.0f, peak.totalCPU);
    EXPECT_EQ(1, peak.playingVoices) << "the first channel's query failed";

    // Memory falls from 5000 to 10 while the CPU total rises from 6 to 7. The peaks must keep the
    // 5000 and take the 7, which shows that each field is compared for itself.
    engine.memoryCurrent = 10;
    engine.cpuTotal = 7.0f;
    ASSERT_TRUE(core->Update(0.1f));
    ASSERT_TRUE(core->GetPeakKVAudioCoreStats(peak));
    EXPECT_EQ(5000u, peak.memoryUsed) << "peaks only grow";
    EXPECT_FLOAT_EQ(7.0f, peak.totalCPU);
    EXPECT_EQ(2, peak.playingVoices);
    EXPECT_EQ(1, peak.audibleVoices);

    CKVAudioCoreStats stats;
    ASSERT_TRUE(core->GetKVAudioCoreStats(stats));
    // Fields not assigned below, the listener's among them, are expected to have the values of a
    // fresh record.
    CKVAudioCoreStats expected;
    expected.memoryUsed = 10;
    expected.dspCPU = 1.0f;
    expected.streamingCPU = 2.0f;
    expected.updateCPU = 3.0f;
    expected.totalCPU = 7.0f;
    expected.playingVoices = 2;
    expected.audibleVoices = 1;
    expected.memoryPoolSize = options.memoryPoolSize;
    expected.numEvents = 3;
    // Event 2 was captured and loaded by the updates; the other two of the three were not asked
    // for.
    expected.numLoadedEvents = 1;
    EXPECT_TRUE(stats == expected);

    // The memory query comes before the CPU query and the event counts come after it. The failure
    // therefore leaves the memory figure filled in and the number of events at 0.
    engine.QueueResult("System::getCPUUsage", FMOD::kFailed);
    ReportCapture::Reports().clear();
    CKVAudioCoreStats partial;
    EXPECT_FALSE(core->GetKVAudioCoreStats(partial));
    EXPECT_EQ(10u, partial.memoryUsed) << "the fields before the failure are set";
    EXPECT_EQ(0, partial.numEvents);
    EXPECT_EQ("Failed to get FMOD System CPU usage!", ReportCapture::Bodies().back());

    core->ShutDown();
    ASSERT_TRUE(core->SetUp(options));
    // No update has run since this set-up, so nothing could have raised the peaks again.
    ASSERT_TRUE(core->GetPeakKVAudioCoreStats(peak));
    EXPECT_TRUE(peak == CKVAudioCorePeakStats()) << "zeroed at every set-up";
}

// Checks the switch, the filter and the text handling in turn. With logging off, the log calls
// succeed without writing, so callers need not ask first.
TEST_F(CoreUpdateTest, TheDebugLogFiltersEventsInAnyCaseAndWritesTextsUnchanged)
{
    SetUpCore();
    EXPECT_TRUE(core->DebugLog("off: %s", "nothing"));
    EXPECT_TRUE(ReportCapture::Reports().empty());

    // The filter may match anywhere in an event's path and ignores case: "g/S" is found in
    // "p/g/s/e3" but not in "p/g/e1".
    ASSERT_TRUE(core->ToggleDebugLogging("g/S"));
    // The percent sign sits in an argument and must come out as it is, so the finished text must
    // not be used as a format a second time.
    EXPECT_TRUE(core->DebugLogKVAudioEvent(*Event(2), "%s at %d", "100% sure", 7));
    EXPECT_TRUE(core->DebugLogKVAudioEvent(*Event(3), "not shown"));
    // Belongs to no event, so the filter does not apply to it.
    EXPECT_TRUE(core->DebugLog("%s", "50%s %d"));
    // Logging is on, so this call turns it off and its filter has no effect.
    ASSERT_TRUE(core->ToggleDebugLogging("ignored"));
    EXPECT_TRUE(core->DebugLogKVAudioEvent(*Event(2), "off again"));

    const std::vector<std::string> expected = {
        "0 KVAudioDebugLog:  ==================== KVAUDIO DEBUG LOGGING BEGIN ====================",
        "0 KVAudioDebugLog:  p/g/s/e3:  100% sure at 7",
        "0 KVAudioDebugLog:  50%s %d",
        "0 KVAudioDebugLog:  ==================== KVAUDIO DEBUG LOGGING END ====================",
    };
    // The digit in front of each line is the severity: 0 here, while warnings elsewhere show 1,
    // errors 2 and critical reports 3.
    EXPECT_EQ(expected, Lines());

    ReportCapture::Reports().clear();
    ASSERT_TRUE(core->ToggleDebugLogging(""));
    EXPECT_TRUE(core->DebugLogKVAudioEvent(*Event(3), "%s", std::string(600, 'x').c_str()));
    ASSERT_EQ(2u, Lines().size());
    EXPECT_EQ(0u, Lines()[1].rfind("0 KVAudioDebugLog:  p/g/e1:  xxx", 0))
        << "an empty filter passes every event";
    // Two characters for the severity and its space, then 511 of text. The prefix counts towards
    // the 511: it takes 27 characters, which leaves room for 484 of the 600 x's.
    EXPECT_EQ(2u + 511u, Lines()[1].size()) << "a long text is cut, not overrun";
}

// Compares two whole dumps line by line. The first has no event loaded and a working engine; the
// second has one loaded and one loading event and a failing memory query.
TEST_F(CoreUpdateTest, TheDumpListsTheEventsThatAreNotUnloadedAndEveryFigure)
{
    const std::vector<std::string> head = {
        "0 ======================================== KVAUDIO CORE DUMP BEGIN "
        "========================================",
        "0 ========== KVAUDIOEMITTERS =====",
        "0 Total KVAudioEmitters:          0",
        "0 Total KVAudioEmitters playing:  0",
        "0 Total doomed KVAudioEmitters playing:  0",
        "0 ========== KVAUDIOEVENTS ===============",
    };
    // Builds the part after the event lines, with parameters for the figures that differ between
    // the dumps. The free memory follows from the used text: 2.00 - 0.50 = 1.50 MB. Other texts
    // give 1.75 MB, which the second dump replaces with its own line.
    auto tail = [](const char* events, const char* loaded, const char* used, const char* peak)
    {
        return std::vector<std::string>{
            "0 ========== KVAUDIOEVENT SUMMARY ========",
            std::string("0 Total KVAudioEvents:           ") + events,
            std::string("0 Total KVAudioEvents loaded:    ") + loaded,
            "0 ========== CPU =========================",
            "0       FMOD CPU used (DSP):        1.0 percent, peak 0.0 percent",
            "0       FMOD CPU used (Streaming):  0.0 percent, peak 0.0 percent",
            "0       FMOD CPU used (Update):     0.0 percent, peak 0.0 percent",
            "0 TOTAL FMOD CPU used:              2.5 percent, peak 0.0 percent",
            "0 ========== LISTENER ====================",
            "0 Listener position:                (1.0, 2.0, 3.0)",
            "0 Listener up:                      (0.0, 1.0, 0.0)",
            "0 Listener forward:                 (0.0, 0.0, 1.0)",
            "0 ========== VOICES ======================",
            "0 Total playing voices:         0, peak 0",
            "0 Total playing voices output:  0, peak 0",
            "0 ========== MEMORY ======================",
            "0 Total FMOD memory pool:         2.00 MB",
            std::string("0 Total FMOD memory used:         ") + used + peak,
            std::string("0 Total FMOD memory free:         ") + (std::string(used) == "0.50 MB (25.0 percent)"
                                                                     ? "1.50 MB (75.0 percent)"
                                                                     : "1.75 MB (87.5 percent)"),
            "0 ======================================== KVAUDIO CORE DUMP END "
            "========================================",
        };
    };
    // 2560 / 1024 gives the 2.5 KB of the event's line in the second dump.
    e1->SetMemoryUsed(2560);
    // Makes e3 take long enough to load that it is still loading when the second dump is made.
    e3->SetLoadScript({5, FakeAudioEngine::LoadScript::End::Ready});
    ASSERT_TRUE(core->SetUp(Options()));
    ASSERT_TRUE(core->SetKVAudioListenerStance(1, 2, 3, 0, 1, 0, 0, 0, 1));
    engine.cpuDsp = 1.0f;
    engine.cpuTotal = 2.5f;
    // A quarter of the 2 MB pool: 524288 / 2097152 = 25.0 percent.
    engine.memoryCurrent = 524288;
    ReportCapture::Reports().clear();
    // No update has run yet, so every peak is 0 next to current figures that are not. A dump reads
    // the engine but does not raise the peaks.
    ASSERT_TRUE(core->Dump());
    std::vector<std::string> expected = head;
    for (const std::string& line : tail("3", "0", "0.50 MB (25.0 percent)", ", peak 0.00 MB (0.0 percent)"))
        expected.push_back(line);
    EXPECT_EQ(expected, Lines()) << "no event loaded: no event line, but the summary";

    // Captured twice to get a reference count of 2, both of them manual and none from an instance.
    ASSERT_TRUE(core->CaptureKVAudioEvent(GuidOf(3)));
    ASSERT_TRUE(core->CaptureKVAudioEvent(GuidOf(3)));
    ASSERT_TRUE(core->CaptureKVAudioEvent(GuidOf(2)));
    // The CPU figures are zero for this update so that their peaks stay at 0.0. The memory figure
    // is left at 524288, which becomes the peak of 0.50 MB in the second dump.
    engine.cpuDsp = 0.0f;
    engine.cpuTotal = 0.0f;
    ASSERT_TRUE(core->Update(0.1f));
    engine.cpuDsp = 1.0f;
    engine.cpuTotal = 2.5f;
    engine.memoryCurrent = 262144;
    // Queued after the update so that it meets the dump's own query. The CPU figures come later in
    // the same query and are not reached, so the values just set must not show up in the dump.
    engine.QueueResult("FMOD_Memory_GetStats", FMOD::kFailed);
    ReportCapture::Reports().clear();
    // The dump succeeds and is complete even though its statistics could not be read.
    ASSERT_TRUE(core->Dump());
    expected = head;
    // e3 is listed first although it was captured last, so the lines do not follow the order of
    // capture. e2 was not captured, is unloaded and gets no line.
    expected.push_back(
        "0      p/g/s/e3 (LOADING) [0.0 KB]:  Reference count 1 (0 instance(s) + 1 manual(s)), playing "
        "on 0 KVAudioEmitter(s) (0 audible) and 0 doomed KVAudioEmitters (0 audible)");
    expected.push_back(
        "0      p/g/e1 (LOADED) [2.5 KB]:  Reference count 2 (0 instance(s) + 2 manual(s)), playing "
        "on 0 KVAudioEmitter(s) (0 audible) and 0 doomed KVAudioEmitters (0 audible)");
    // One loaded event, since e3 is still loading and does not count. The used memory is 0 because
    // the reading failed, while the peak comes from the earlier update.
    std::vector<std::string> after = tail("3", "1", "0.00 MB (0.0 percent)", ", peak 0.50 MB (25.0 percent)");
    // The fixed indices count from the summary heading as 0: 4 is the DSP line, 7 the CPU total
    // and 18 the free memory. Adding a line to the tail shifts them.
    after[4] = "0       FMOD CPU used (DSP):        0.0 percent, peak 0.0 percent";
    after[7] = "0 TOTAL FMOD CPU used:              0.0 percent, peak 0.0 percent";
    after[18] = "0 Total FMOD memory free:         2.00 MB (100.0 percent)";
    const std::vector<std::string> failure = {
        "2 KVAudioCore/src/CKVAudioCore|KVAudio::CKVAudioCore::GetFMODSystemMemoryUsedAmount(2064):  ERROR!  "
        "Failed to get FMOD memory stats (1000)!",
        "2 KVAudioCore/src/CKVAudioCore|KVAudio::CKVAudioCore::GetKVAudioCoreStats(1204):  ERROR!  Failed to "
        "get "
        "FMOD System memory used amount!",
    };
    // The first three lines are the summary heading and its two counts. The statistics are queried
    // after these, so the error reports stand between them and the CPU heading.
    expected.insert(expected.end(), after.begin(), after.begin() + 3);
    expected.insert(expected.end(), failure.begin(), failure.end());
    expected.insert(expected.end(), after.begin() + 3, after.end());
    EXPECT_EQ(expected, Lines()) << "a failed query comes first and its record keeps its zeros";
}

// With no pool there is nothing to take a percentage of and no free amount to give, so the lines
// for pool and free memory have to be missing.
TEST_F(CoreUpdateTest, WithoutAPoolTheDumpGivesTheMemoryUsedAndItsPeakOnly)
{
    KVAudioCoreOptions options = Options();
    options.memoryPoolSize = 0;
    options.customAllocate = &Allocate;
    options.customReallocate = &Reallocate;
    options.customFree = &Free;
    ASSERT_TRUE(core->SetUp(options));
    engine.memoryCurrent = 1572864;
    // Records the peak: 1572864 / 1048576 = 1.50 MB. The figure is lowered afterwards so that
    // current and peak differ in the dump.
    ASSERT_TRUE(core->Update(0.1f));
    engine.memoryCurrent = 524288;
    ReportCapture::Reports().clear();
    ASSERT_TRUE(core->Dump());
    const std::vector<std::string> lines = Lines();
    const auto memory = std::find(lines.begin(), lines.end(), "0 ========== MEMORY ======================");
    // Fatal, because the range below starts one past this position, which must not be done from
    // the end.
    ASSERT_NE(lines.end(), memory);
    // Takes everything after the heading to the end of the dump, so an extra memory line would
    // fail the comparison as well.
    EXPECT_EQ((std::vector<std::string>{"0 Total FMOD memory used:         0.50 MB, peak 1.50 MB",
                                        "0 ======================================== KVAUDIO CORE DUMP END "
                                        "========================================"}),
              std::vector<std::string>(memory + 1, lines.end()));
}

TEST_F(CoreUpdateTest, ThreeDStatsAddNothingWithoutPlayingSources)
{
    SetUpCore();
    // Starts with one entry of its own, so that a call which cleared the vector would be noticed.
    std::vector<CKVAudioEventInstance3DStats> stats(1);
    EXPECT_TRUE(core->GetKVAudioEventInstances3DStats("", stats));
    EXPECT_EQ(1u, stats.size()) << "the vector is not cleared";
    const CKVAudioEventInstance3DStats source(1, 2, 3, 4, 5);
    // Equality allows a small difference: 0.00005 still counts as equal, 0.001 does not. Both
    // comparisons change one field and leave the others alike.
    EXPECT_TRUE(source == CKVAudioEventInstance3DStats(1.00005f, 2, 3, 4, 5));
    EXPECT_TRUE(source != CKVAudioEventInstance3DStats(1, 2, 3, 4, 5.001f));
    EXPECT_TRUE(core->Flush());
}
