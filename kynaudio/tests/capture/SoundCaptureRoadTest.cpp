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
#include <string>
#include <thread>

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
} // namespace

// The client's interfaces made, started, run and stopped through the client shell and the client's frame step
// as kynclient makes and runs them without a window: the configuration, the resource manager and the sound
// interface over the engine stand-in with the build's sample sound data, the UI as the registry a movie calls
// into, placeholders in the other slots. The audio sets up minimally at start and in full after the resource
// manager's 11031; once the HUD has loaded, one "playSound" of the UI click plays on the UI's emitter into
// the capture file, which sox measures.
TEST(SoundCaptureRoadTest, AUIPlaySoundIsHeardInTheCaptureAfterTheFullRestart)
{
    TempFolder folder;
    const std::string capture = folder.Path("capture.wav");
    ASSERT_EQ(0, ::setenv("KYN_AUDIO_CAPTURE", capture.c_str(), 1));
    const std::filesystem::path startFolder = std::filesystem::current_path();
    ASSERT_TRUE(std::filesystem::exists("res/audio/KVAudio/UI/UI.kvproj"))
        << "the build writes the sample data";

    KYNInterfaceTable& table = GetKYNInterfaceTable();
    KYNClient client(KYNClientServices::ProcessWide());
    StandInAudioEngine audioEngine;
    AudioEngine::Install(&audioEngine);
    RecordingInterface* ui = nullptr;
    const bool windowOpen = false;
    KYNClientShell::Hooks hooks;
    hooks.createInterface = [&](int32_t id) -> std::unique_ptr<KYNMainInterface>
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
            return std::make_unique<KYNSoundInterface>(table,
                                                       [&] { return !windowOpen || client.HasFocus(); });
        if (id == KYN_INTERFACE_UI)
        {
            auto recording = std::make_unique<RecordingInterface>(KYN_INTERFACE_UI);
            ui = recording.get();
            return recording;
        }
        return std::make_unique<KYNPlaceholderInterface>(id, KYNClientShell::SubsystemName(id));
    };
    hooks.timeMs = [] { return 0u; };
    KYNClientShell shell(table, hooks);
    shell.CreateClient();
    ASSERT_NE(nullptr, ui);
    RecordingUIRegistry registry(*ui);
    client.Startup();
    // Frames as the loop runs them; the loopback output renders the time that passed.
    auto frames = [&client](int count)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            client.FrameStep();
        }
    };
    auto state = [&table]
    {
        SoundMsg13002 query;
        table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &query, KYN_MSG_SITE);
        return std::string(query.isSetUp ? "set up" : "not set up") + (query.isMinimal ? ", minimal" : "");
    };

    frames(3);
    EXPECT_EQ("set up, minimal", state());
    ResMgrMsg11031 restart;
    EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &restart, KYN_MSG_SITE));
    EXPECT_EQ("set up", state());
    SoundMsg13043 hudLoaded;
    table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &hudLoaded, KYN_MSG_SITE);
    frames(3);
    GFxValue click;
    click.GetOrCreateMember("GUID").SetString(kClickGuid);
    EXPECT_TRUE(registry.Call("playSound", click));
    // Until the click has played and ended, however long its load takes on a busy machine.
    auto playingEmitters = [&table]
    {
        SoundMsg13009 stats;
        table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &stats, KYN_MSG_SITE);
        return stats.playingEmitters;
    };
    int frame = 0;
    for (; frame < 500 && playingEmitters() == 0; ++frame)
        frames(1);
    EXPECT_EQ(1, playingEmitters()) << "the click plays on the UI's emitter";
    for (; frame < 500 && playingEmitters() != 0; ++frame)
        frames(1);
    EXPECT_EQ(0, playingEmitters()) << "the click ended";
    frames(5);

    shell.Shutdown();
    shell.DestroyClient();
    AudioEngine::Install(nullptr);
    std::filesystem::current_path(startFolder);
    ::unsetenv("KYN_AUDIO_CAPTURE");

    // The click is a 0.25 s tone at half level; the capture holds it and the frames around it.
    const std::map<std::string, double> figures = MeasureWithSox(capture);
    ASSERT_EQ(1u, figures.count("Pk lev dB")) << "sox read no capture at " << capture;
    EXPECT_GT(figures.at("Pk lev dB"), -12.0);
    EXPECT_GT(figures.at("Length s"), 0.3);
}
