/*
 * Runs the core over an engine that renders sound, so the tests can measure what is heard as well
 * as which callbacks came. Sound is pulled by RenderLoopback, the core is then updated by the same
 * span, and callbacks add their kinds to lists shared by the whole process, which are cleared
 * before a test plays anything. The core is destroyed before the engine is taken out again.
 * Projects are either fixtures or written into a temporary folder that is removed at the end.
 */
#include "CallbackKinds.h"
#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioEventInstance.h"
#include "ReportCapture.h"
#include "StandInCoreRig.h"
#include "kynutil/Guid.h"
#include "platform/audio/StandInAudioEngine.h"
#include "platform/system/SystemSleeper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using KVAudio::CKVAudioCore;
using KVAudio::KVAudioCoreOptions;

// The core set up as the client sets it up, over the engine stand-in with four small projects.
TEST(CKVAudioCoreOverTheStandIn, RegistersTheMergedCategoriesOfItsProjectsAndShutsDownCleanly)
{
    ReportCapture reports;
    StandInAudioEngine engine;
    AudioEngine::Install(&engine);
    ASSERT_TRUE(CKVAudioCore::CreateInstance());
    CKVAudioCore* core = CKVAudioCore::GetInstance();

    KVAudioCoreOptions options;
    options.optionFlags = KVAudioCoreOptions::kNoSoundOutput;
    options.mediaPath = std::string(KVAUDIO_CORE_TESTS_DIR) + "/fixtures/standin";
    options.eventFiles = {"base.fev", "ui.fev", "vo.fev", "music\\ambience.fev"};
    options.projectKey = 1234;
    // The second round sets the same core up with the same options, so anything the first
    // shut-down left behind, such as a registered category, would upset the comparison of the full
    // list.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(core->SetUp(options))
            << (ReportCapture::Bodies().empty() ? "" : ReportCapture::Bodies()[0]);
        EXPECT_TRUE(engine.GetIsLoopback()) << "no sound output asked for";
        std::vector<std::string> names;
        ASSERT_TRUE(core->GetFMODEventCategoryNames(names));
        EXPECT_EQ((std::vector<std::string>{"master", "master/music", "master/music/ambient", "master/sfx",
                                            "master/sfx/menu", "master/sfx/steps", "master/ui", "master/vo"}),
                  names);
        core->ShutDown();
        EXPECT_FALSE(core->GetIsSetUp());
        EXPECT_FALSE(engine.GetIsLoopback()) << "the output is closed with the event system";
    }
    EXPECT_TRUE(ReportCapture::Reports().empty());
    CKVAudioCore::DestroyInstance();
    AudioEngine::Install(nullptr);
}

// A captured event loads its sound on the stand-in, and an instance plays it on the loopback device, where
// it is heard, and ends by itself: played, finished, over.
TEST(CKVAudioCoreOverTheStandIn, AnInstancePlaysItsLoadedEventAudiblyAndEnds)
{
    ReportCapture reports;
    char pattern[] = "/tmp/kvaudiocore-XXXXXX";
    // mkdtemp writes the final name over the X's, so the pattern is a writable array and is copied
    // after the call.
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string folder = pattern;
    WriteTone(folder + "/ping.wav", 0.3);
    std::ofstream(folder + "/p.kvproj")
        << "<project name=\"p\"><category name=\"sfx\"/><group name=\"g\"><event name=\"ping\" "
           "guid=\"{30000000-0000-0000-0000-000000000001}\" mode=\"2d\" category=\"sfx\" sound=\"ping.wav\"/>"
           "</group></project>";

    StandInAudioEngine engine{StandInAudioEngine::Settings{true, false}};
    CKVAudioCore* core = SetUpCoreOverTheStandIn(engine, folder);
    ASSERT_NE(nullptr, core) << (ReportCapture::Bodies().empty() ? "" : ReportCapture::Bodies()[0]);

    const Guid guid("{30000000-0000-0000-0000-000000000001}");
    ASSERT_TRUE(core->CaptureKVAudioEvent(guid));
    ASSERT_TRUE(core->Update(0.0f));
    KVAudio::CKVAudioEvent* event = core->FindKVAudioEvent(guid);
    ASSERT_NE(nullptr, event);
    EXPECT_TRUE(event->GetIsLoaded());
    EXPECT_GT(event->GetMemoryUsed(), 0u);

    Kinds().clear();
    KVAudio::CKVAudioEventInstance instance;
    ASSERT_TRUE(instance.SetUp(event, 1, &Keep, 0, 0));
    ASSERT_TRUE(instance.Play());
    ASSERT_TRUE(instance.Update(0.0f));
    ASSERT_TRUE(instance.Update(0.0f));
    EXPECT_TRUE(instance.GetIsPlaying());
    EXPECT_EQ(std::vector<int32_t>{0}, Kinds());

    // A tenth of a second in two channels: at a rate of 48000 that is 4800 frames and 9600 floats.
    // RenderLoopback counts frames, hence the halved size in the call.
    std::vector<float> frames(size_t(engine.GetOutputRate() / 10) * 2);
    ASSERT_TRUE(engine.RenderLoopback(frames.data(), int32_t(frames.size() / 2)));
    EXPECT_GT(Rms(frames), 0.05) << "heard";
    // Twenty steps are two seconds of sound. The limit turns an event that does not end into a
    // failed check instead of an endless loop. The instance belongs to no emitter, so the test
    // updates it itself after the core.
    for (int step = 0; step < 20 && !instance.GetIsStopped(); ++step)
    {
        ASSERT_TRUE(engine.RenderLoopback(frames.data(), int32_t(frames.size() / 2)));
        ASSERT_TRUE(core->Update(0.1f));
        ASSERT_TRUE(instance.Update(0.1f));
    }
    EXPECT_TRUE(instance.GetIsStopped());
    EXPECT_EQ((std::vector<int32_t>{0, 1, 3}), Kinds());
    instance.ShutDown();
    core->ShutDown();
    // The message is built only when the check fails, so taking the first body does not touch an
    // empty list on success.
    EXPECT_TRUE(ReportCapture::Reports().empty()) << ReportCapture::Bodies()[0];
    CKVAudioCore::DestroyInstance();
    AudioEngine::Install(nullptr);
    std::filesystem::remove_all(folder);
}

namespace
{
const char* const kHum = "{30000000-0000-0000-0000-000000000002}";
const char* const kPing = "{30000000-0000-0000-0000-000000000001}";

// Callbacks are plain functions without an object to write to, so their calls land in this one
// list, as emitter ID and kind in the order they came.
std::vector<std::pair<uint32_t, int32_t>>& Heard()
{
    static std::vector<std::pair<uint32_t, int32_t>> heard;
    return heard;
}
int32_t Note(int32_t kind, const Guid&, uint32_t emitterID, uint64_t, int64_t)
{
    Heard().emplace_back(emitterID, kind);
    return 0;
}
// Stops every sound of its own emitter as soon as its sound starts.
int32_t StopOwnEmitter(int32_t kind, const Guid& guid, uint32_t emitterID, uint64_t target, int64_t data)
{
    // Noted before the stop, so that the start stands ahead of the kinds the stop itself brings,
    // even if those come while the stop is still running.
    Note(kind, guid, emitterID, target, data);
    // This function hears the end kinds as well; acting on the start alone keeps it from stopping
    // the emitter again from there.
    if (kind == 0)
        CKVAudioCore::GetInstance()->StopKVAudioEmitterAll(emitterID, false);
    return 0;
}
// Shuts its own emitter down as soon as its sound starts and plays the ping on the emitter its data names.
int32_t HandOver(int32_t kind, const Guid& guid, uint32_t emitterID, uint64_t target, int64_t data)
{
    Note(kind, guid, emitterID, target, data);
    if (kind == 0)
    {
        CKVAudioCore* core = CKVAudioCore::GetInstance();
        core->ShutDownKVAudioEmitter(emitterID, false, false);
        // The ping gets the plain callback, so its start is noted without handing over once more.
        core->PlayKVAudioEmitter(uint32_t(data), Guid(kPing), &Note, 0, 0);
    }
    return 0;
}
} // namespace

// Callbacks run inside the emitters' update on the stand-in and act on emitters there: one stops its own
// emitter, another shuts its emitter down and plays on a second one, which is then heard while the first
// ends.
class EmitterCallbacksOverTheStandIn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kvaudiocore-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        folder = pattern;
        WriteTone(folder + "/tone.wav", 0.5);
        // The temporary stream closes at the end of this statement, so the project is complete on
        // disk before the core reads it. Both events use one tone; the hum loops it and the ping
        // plays it once.
        std::ofstream(folder + "/p.kvproj")
            << "<project name=\"p\"><category name=\"sfx\"/><group name=\"g\">"
               "<event name=\"ping\" guid=\""
            << kPing
            << "\" mode=\"2d\" category=\"sfx\" sound=\"tone.wav\"/>"
               "<event name=\"hum\" guid=\""
            << kHum
            << "\" mode=\"2d\" category=\"sfx\" ending=\"loop\" "
               "sound=\"tone.wav\"/></group></project>";
        core = SetUpCoreOverTheStandIn(engine, folder);
        ASSERT_NE(nullptr, core) << (ReportCapture::Bodies().empty() ? "" : ReportCapture::Bodies()[0]);
        Heard().clear();
    }
    void TearDown() override
    {
        CKVAudioCore::DestroyInstance();
        AudioEngine::Install(nullptr);
        std::filesystem::remove_all(folder);
    }
    // Renders a tenth of a second and updates the core by as much; how loud it was.
    double Frame()
    {
        std::vector<float> frames(size_t(engine.GetOutputRate() / 10) * 2);
        EXPECT_TRUE(engine.RenderLoopback(frames.data(), int32_t(frames.size() / 2)));
        // The samples were rendered before this update, so the loudness returned is that of the
        // time before its callbacks ran. What a callback starts or stops shows in the next frame
        // at the earliest.
        EXPECT_TRUE(core->Update(0.1f));
        return Rms(frames);
    }
    std::vector<int32_t> KindsOf(uint32_t emitterID) const
    {
        std::vector<int32_t> kinds;
        for (const auto& [id, kind] : Heard())
            if (id == emitterID)
                kinds.push_back(kind);
        return kinds;
    }

    ReportCapture reports;
    StandInAudioEngine engine{StandInAudioEngine::Settings{true, false}};
    std::string folder;
    CKVAudioCore* core = nullptr;
};

TEST_F(EmitterCallbacksOverTheStandIn, ACallbackStopsItsOwnEmitterInsideTheUpdate)
{
    uint32_t id = 0;
    ASSERT_TRUE(core->SetUpKVAudioEmitter(id));
    ASSERT_TRUE(core->PlayKVAudioEmitter(id, Guid(kHum), &StopOwnEmitter, 0, 0));
    for (int frame = 0; frame < 10 && KindsOf(id).size() < 3; ++frame)
        Frame();
    EXPECT_EQ((std::vector<int32_t>{0, 1, 3}), KindsOf(id));
    // Starts as true, so a call that succeeds without writing the answer fails the check.
    bool playing = true;
    ASSERT_TRUE(core->GetIsKVAudioEmitterPlayingAnything(id, true, playing)) << "the emitter is still there";
    EXPECT_FALSE(playing);
    // This frame may still hold the tail of the stopped hum, so its loudness is dropped and the
    // following one is measured.
    Frame();
    EXPECT_LT(Frame(), 0.001) << "the looping sound is silent";
    EXPECT_TRUE(ReportCapture::Reports().empty()) << ReportCapture::Bodies()[0];
}

TEST_F(EmitterCallbacksOverTheStandIn, ACallbackShutsItsEmitterDownAndPlaysOnAnother)
{
    uint32_t first = 0;
    uint32_t second = 0;
    ASSERT_TRUE(core->SetUpKVAudioEmitter(first));
    ASSERT_TRUE(core->SetUpKVAudioEmitter(second));
    ASSERT_TRUE(core->PlayKVAudioEmitter(first, Guid(kHum), &HandOver, 0, int64_t(second)));
    for (int frame = 0; frame < 10 && KindsOf(first).empty(); ++frame)
        Frame();
    ASSERT_EQ(std::vector<int32_t>{0}, KindsOf(first));
    // The emitter leaves the ID table inside the callback but may live on among the doomed ones
    // until its sound has ended, which the four frames below allow for.
    EXPECT_EQ(0u, core->GetKVAudioEmitters().count(first)) << "its ID is gone at once";
    double loudest = 0.0;
    for (int frame = 0; frame < 4; ++frame)
        loudest = std::max(loudest, Frame());
    EXPECT_TRUE(core->GetDoomedKVAudioEmitters().empty()) << "the stopped hum ended its emitter";
    EXPECT_EQ(std::vector<int32_t>{0}, KindsOf(first)) << "no callback after the shut-down";
    // Four frames are 0.4 seconds, in which the ping has started and not yet ended; the loop below
    // gives it up to one second more.
    EXPECT_EQ(std::vector<int32_t>{0}, KindsOf(second));
    EXPECT_GT(loudest, 0.05) << "the ping is heard";
    for (int frame = 0; frame < 10 && KindsOf(second).size() < 3; ++frame)
        Frame();
    EXPECT_EQ((std::vector<int32_t>{0, 1, 3}), KindsOf(second));
    EXPECT_TRUE(ReportCapture::Reports().empty()) << ReportCapture::Bodies()[0];
}

namespace
{
// Counts the time the library sleeps for instead of sleeping.
class CountingSleeper : public SystemSleeper
{
public:
    void Sleep(uint32_t milliseconds) override { slept += milliseconds; }
    void Yield() override {}
    uint32_t slept = 0;
};
} // namespace

// An emitter still playing its loop at the core's shut-down stops it at once and hears its end at once: the
// shut-down does not sleep through its safety loop (128 waits of 16 ms) for an update that never comes.
TEST_F(EmitterCallbacksOverTheStandIn, AShutDownWithALoopPlayingWaitsForNoUpdate)
{
    CountingSleeper sleeper;
    core->SetSleeper(&sleeper);
    uint32_t id = 0;
    ASSERT_TRUE(core->SetUpKVAudioEmitter(id));
    ASSERT_TRUE(core->PlayKVAudioEmitter(id, Guid(kHum), &Note, 0, 0));
    // The shut-down proves nothing unless the hum is really playing, so the test waits for its
    // start, at most ten frames.
    for (int frame = 0; frame < 10 && KindsOf(id).empty(); ++frame)
        Frame();
    ASSERT_EQ(std::vector<int32_t>{0}, KindsOf(id)) << "the hum plays";

    core->ShutDown();

    // The full safety loop would add 128 times 16, or 2048 ms; the limit leaves room for six
    // waits, 96 ms.
    EXPECT_LT(sleeper.slept, 100u);
    EXPECT_TRUE(ReportCapture::Reports().empty()) << ReportCapture::Bodies()[0];
}
