#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioEventInstance.h"
#include "ReportCapture.h"
#include "StandInCoreRig.h"
#include "kynutil/Guid.h"
#include "platform/audio/StandInAudioEngine.h"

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

namespace
{
std::vector<int32_t>& Kinds()
{
    static std::vector<int32_t> kinds;
    return kinds;
}
int32_t Keep(int32_t kind, const Guid&, uint32_t, uint64_t, int64_t)
{
    Kinds().push_back(kind);
    return 0;
}

} // namespace

// A captured event loads its sound on the stand-in, and an instance plays it on the loopback device, where
// it is heard, and ends by itself: played, finished, over.
TEST(CKVAudioCoreOverTheStandIn, AnInstancePlaysItsLoadedEventAudiblyAndEnds)
{
    ReportCapture reports;
    char pattern[] = "/tmp/kvaudiocore-XXXXXX";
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

    std::vector<float> frames(size_t(engine.GetOutputRate() / 10) * 2);
    ASSERT_TRUE(engine.RenderLoopback(frames.data(), int32_t(frames.size() / 2)));
    EXPECT_GT(Rms(frames), 0.05) << "heard";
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
    EXPECT_TRUE(ReportCapture::Reports().empty()) << ReportCapture::Bodies()[0];
    CKVAudioCore::DestroyInstance();
    AudioEngine::Install(nullptr);
    std::filesystem::remove_all(folder);
}
