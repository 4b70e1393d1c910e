#include "KVAudioCore/CKVAudioCore.h"
#include "ReportCapture.h"
#include "platform/audio/StandInAudioEngine.h"

#include <gtest/gtest.h>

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
