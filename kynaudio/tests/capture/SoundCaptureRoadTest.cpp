#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioMetaEventSet.h"
#include "TempFolder.h"
#include "client/KYNCFGInterface.h"
#include "client/KYNClient.h"
#include "client/KYNClientShell.h"
#include "client/KYNPlaceholderInterface.h"
#include "kynaudio/KYNSoundInterface.h"
#include "kynaudio/SoundMsg13002.h"
#include "kynaudio/SoundMsg13009.h"
#include "kynaudio/SoundMsg13043.h"
#include "kyngame/testing/RecordingUIRegistry.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ResMgrMsg11031.h"
#include "platform/audio/StandInAudioEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The UI click of the sample data's base project "UI".
const char* const kClickGuid = "{5a4d0000-0000-4000-8000-000000000401}";

// sox's "stats" figures of a sound file, by name ("Pk lev dB", "RMS lev dB", "Length s", ...).
std::map<std::string, double> MeasureWithSox(const std::string& path)
{
    std::map<std::string, double> figures;
    const std::string command = "sox '" + path + "' -n stats 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return figures;
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr)
    {
        std::string text(line);
        const size_t valueAt = text.find_first_of("-0123456789", 12);
        if (text.size() > 12 && valueAt != std::string::npos)
        {
            std::string name = text.substr(0, valueAt);
            name.erase(name.find_last_not_of(' ') + 1);
            figures[name] = std::atof(text.c_str() + valueAt);
        }
    }
    ::pclose(pipe);
    return figures;
}

// The client's interfaces made, started, run and stopped through the client shell and the client's frame step
// as kynclient makes and runs them without a window: the configuration, the resource manager and the sound
// interface over the engine stand-in with the build's sample sound data, the UI as the registry a movie calls
// into, placeholders in the other slots. The audio sets up minimally at start and in full after the resource
// manager's 11031. Everything played goes into a capture file of the test's own.
class SoundCaptureRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, ::setenv("KYN_AUDIO_CAPTURE", capture.c_str(), 1));
        ASSERT_TRUE(std::filesystem::exists("res/audio/KVAudio/UI/UI.kvproj"))
            << "the build writes the sample data";
        AudioEngine::Install(&audioEngine);
        KYNClientShell::Hooks hooks;
        hooks.createInterface = [this](int32_t id) -> std::unique_ptr<KYNMainInterface>
        {
            if (id == KYN_INTERFACE_CONFIG)
            {
                KYNCFGInterface::Setup setup;
                setup.appDataFolder = folder.Path("");
                setup.loadLocale = false;
                return std::make_unique<KYNCFGInterface>(std::move(setup));
            }
            if (id == KYN_INTERFACE_RESMGR)
                return std::make_unique<KYNResMgr2Interface>(KYNResMgr2Interface::Setup());
            if (id == KYN_INTERFACE_SOUND)
                return std::make_unique<KYNSoundInterface>(table, [] { return true; });
            if (id == KYN_INTERFACE_UI)
            {
                auto recording = std::make_unique<RecordingInterface>(KYN_INTERFACE_UI);
                ui = recording.get();
                return recording;
            }
            return std::make_unique<KYNPlaceholderInterface>(id, KYNClientShell::SubsystemName(id));
        };
        hooks.timeMs = [] { return 0u; };
        shell = std::make_unique<KYNClientShell>(table, hooks);
        shell->CreateClient();
        ASSERT_NE(nullptr, ui);
        registry = std::make_unique<RecordingUIRegistry>(*ui);
        client.Startup();
    }

    // Stops the client and gives the capture's sox figures ("Pk lev dB", "Length s", ...).
    std::map<std::string, double> StopAndMeasure()
    {
        // The sound interface's listener leaves the registry as it stops.
        shell->Shutdown();
        shell->DestroyClient();
        shell.reset();
        registry.reset();
        AudioEngine::Install(nullptr);
        std::filesystem::current_path(startFolder);
        ::unsetenv("KYN_AUDIO_CAPTURE");
        return MeasureWithSox(capture);
    }

    void TearDown() override
    {
        if (shell != nullptr)
            StopAndMeasure();
    }

    // Frames as the loop runs them; the loopback output renders the time that passed.
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            client.FrameStep();
        }
    }

    std::string State()
    {
        SoundMsg13002 query;
        table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &query, KYN_MSG_SITE);
        return std::string(query.isSetUp ? "set up" : "not set up") + (query.isMinimal ? ", minimal" : "");
    }

    void RestartInFull()
    {
        ResMgrMsg11031 restart;
        EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &restart, KYN_MSG_SITE));
        EXPECT_EQ("set up", State());
    }

    int PlayingEmitters()
    {
        SoundMsg13009 stats;
        table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &stats, KYN_MSG_SITE);
        return stats.playingEmitters;
    }

    // Frames until one emitter plays and then until none does, however long a load takes on a busy machine;
    // false when that takes more than 500 frames.
    bool FramesWhileOnePlays()
    {
        int frame = 0;
        for (; frame < 500 && PlayingEmitters() == 0; ++frame)
            Frames(1);
        if (PlayingEmitters() != 1)
            return false;
        for (; frame < 500 && PlayingEmitters() != 0; ++frame)
            Frames(1);
        return PlayingEmitters() == 0;
    }

    TempFolder folder;
    const std::string capture = folder.Path("capture.wav");
    const std::filesystem::path startFolder = std::filesystem::current_path();
    KYNInterfaceTable& table = GetKYNInterfaceTable();
    KYNClient client{KYNClientServices::ProcessWide()};
    StandInAudioEngine audioEngine;
    RecordingInterface* ui = nullptr;
    std::unique_ptr<KYNClientShell> shell;
    std::unique_ptr<RecordingUIRegistry> registry;
};
} // namespace

// Once the HUD has loaded, one "playSound" of the UI click plays on the UI's emitter into the capture.
TEST_F(SoundCaptureRoad, AUIPlaySoundIsHeardInTheCaptureAfterTheFullRestart)
{
    Frames(3);
    EXPECT_EQ("set up, minimal", State());
    RestartInFull();
    SoundMsg13043 hudLoaded;
    table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &hudLoaded, KYN_MSG_SITE);
    Frames(3);
    GFxValue click;
    click.GetOrCreateMember("GUID").SetString(kClickGuid);
    EXPECT_TRUE(registry->Call("playSound", click));
    EXPECT_TRUE(FramesWhileOnePlays()) << "the click plays on the UI's emitter and ends";
    Frames(5);

    // The click is a 0.25 s tone at half level; the capture holds it and the frames around it.
    const std::map<std::string, double> figures = StopAndMeasure();
    ASSERT_EQ(1u, figures.count("Pk lev dB")) << "sox read no capture at " << capture;
    EXPECT_GT(figures.at("Pk lev dB"), -12.0);
    EXPECT_GT(figures.at("Length s"), 0.3);
}

// The avatar's walk plays the meta event "Footstep" on each foot, on an emitter metaified with the set of the
// ground underfoot. The sample data knows the meta events from the start; once the audio is full, every
// ground's set plays a step of its own, and the front end's mixer program is there to activate.
TEST_F(SoundCaptureRoad, EveryGroundsFootstepSetPlaysAStepOfItsOwnInTheFullAudio)
{
    Frames(3);
    KVAudio::CKVAudioCore& core = *KVAudio::CKVAudioCore::GetInstance();
    for (const char* metaEvent : {"Footstep", "Pet_Footstep"})
    {
        bool exists = false;
        EXPECT_TRUE(core.GetKVAudioMetaEventExists(metaEvent, exists));
        EXPECT_TRUE(exists) << metaEvent << " in the minimal audio";
    }
    EXPECT_TRUE(core.ActivateKVAudioMixerProgram("Front_End"));
    RestartInFull();

    std::vector<std::string> sets;
    ASSERT_TRUE(core.GetKVAudioMetaEventSetNames(sets));
    ASSERT_FALSE(sets.empty());
    std::set<std::string> steps;
    for (const std::string& set : sets)
    {
        SCOPED_TRACE(set);
        std::vector<KVAudio::CKVAudioMetaEventSetMapping> mappings;
        ASSERT_TRUE(core.GetKVAudioMetaEventSetMappings(set, mappings));
        ASSERT_FALSE(mappings.empty());
        steps.insert(mappings.front().eventGuid.ToString());
        uint32_t emitter = 0;
        ASSERT_TRUE(core.SetUpKVAudioEmitter(emitter));
        ASSERT_TRUE(core.MetaifyKVAudioEmitter(emitter, set));
        for (const char* metaEvent : {"Footstep", "Pet_Footstep"})
        {
            EXPECT_TRUE(core.PlayKVAudioEmitter(emitter, metaEvent, nullptr, 0, 0)) << metaEvent;
            EXPECT_TRUE(FramesWhileOnePlays()) << metaEvent << " plays and ends";
        }
        EXPECT_TRUE(core.ShutDownKVAudioEmitter(emitter, false, false));
    }
    EXPECT_EQ(sets.size(), steps.size()) << "two grounds share a step";
    Frames(5);

    const std::map<std::string, double> figures = StopAndMeasure();
    ASSERT_EQ(1u, figures.count("Pk lev dB")) << "sox read no capture at " << capture;
    EXPECT_GT(figures.at("Pk lev dB"), -20.0);
}
