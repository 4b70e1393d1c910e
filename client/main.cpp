#include "client/ClientOptions.h"
#include "client/FrameBurstMeter.h"
#include "client/FramePacer.h"
#include "client/GetCfgDataMsg.h"
#include "client/HeadlessMessagePump.h"
#include "client/KYNClient.h"
#include "client/KYNClientAssembly.h"
#include "client/KYNClientShell.h"
#include "client/KYNClientWindow.h"
#include "client/KYNClientWindowProc.h"
#include "client/SDLClientMessagePump.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynCrashHandler.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/audio/StandInAudioEngine.h"
#include "platform/system/SystemClock.h"
#include "platform/system/SystemSleeper.h"
#include "platform/window/SDLWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <string.h>

namespace
{
// The upload goes to the server the configuration names; the configuration interface has named the crash
// files (in the user's "Log Files" folder) as it was made.
void ConfigureCrashReports(KYNInterfaceTable& table)
{
    KynCrashHandler::Settings& settings = KynCrashHandler::GetSettings();
    GetCfgDataMsg request;
    request.cfgData.SetWString(u"CRASHREPORTSERVER", u"");
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);
    settings.uploadServer = request.cfgData.GetWString(u"CRASHREPORTSERVER");
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    ClientOptions options;
    std::string error;
    if (!ClientOptions::Parse(arguments, ClientOptions::HasDisplay(), options, error))
    {
        std::fprintf(stderr, "kynclient: %s\n%s", error.c_str(), ClientOptions::Usage());
        return 2;
    }
    if (options.help)
    {
        std::fputs(ClientOptions::Usage(), stdout);
        return 0;
    }
    if (options.headless)
    {
        // Read by the window layer when it starts SDL.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    KYNInterfaceTable& table = GetKYNInterfaceTable();
    // Before anything else, so a failure anywhere in start-up is reported with the interfaces' status.
    KynCrashHandler::InstallCrashHandler([&table] { return table.GetStatusText(); });

    // The first frame is measured from here, so it includes the whole start-up.
    KynFrameTimer& frameTimer = GetKynFrameTimer();
    frameTimer.Reset();
    frameTimer.Start(0);

    KYNClient client(KYNClientServices::ProcessWide());
    // The audio engine outlives the interfaces: the sound interface's destructor shuts the audio down over
    // it.
    StandInAudioEngine audioEngine;
    AudioEngine::Install(&audioEngine);
    SDLWindow window;
    bool windowOpen = false;

    KYNClientShell::Hooks hooks;
    KYNClientAssembly::Options assemblyOptions;
    assemblyOptions.loginName = options.loginName;
    if (!options.loginName.empty())
    {
        // The login screen takes the password from here; nothing started later by this process needs it, and
        // its text is overwritten where the environment kept it.
        if (char* password = std::getenv("KYN_LOGIN_PASSWORD"))
        {
            assemblyOptions.loginPassword = UTF8ToWString(password);
            explicit_bzero(password, std::strlen(password));
        }
        unsetenv("KYN_LOGIN_PASSWORD");
    }
    assemblyOptions.characterName = options.characterName;
    // Without a window (headless) there is no focus to lose, so the audio is not muted for it.
    assemblyOptions.audioFocus = [&client, &windowOpen] { return !windowOpen || client.HasFocus(); };
    KYNClientAssembly assembly(client, frameTimer, window, std::move(assemblyOptions));
    hooks.createInterface = [&assembly](int32_t id) { return assembly.CreateInterface(id); };
    hooks.createWindow = [&]
    {
        ConfigureCrashReports(table);
        if (options.headless)
        {
            return;
        }
        std::string videoError;
        windowOpen = SDLWindow::InitialiseVideo(videoError) && KYNClientWindow::Create(table, window);
        if (!windowOpen)
        {
            std::fprintf(stderr, "kynclient: no window (%s); running headless\n", videoError.c_str());
        }
    };
    hooks.timeMs = [&frameTimer] { return frameTimer.GetTimeMs(); };
    KYNClientShell shell(table, hooks);
    shell.CreateClient();

    KYNClientAssembly::RegisterComponentCreators(table);
    // The game-object interface opens the game data with its start-up and closes it when it shuts down.
    client.Startup();
    client.SetWorldShownCheck(
        [&table]
        {
            KYNMsg5004 local;
            table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
            return local.localCharacterID != 0;
        });

    int result = 0;
    if (windowOpen)
    {
        KYNClientWindowProc windowProc(table, client,
                                       [&window](int32_t& w, int32_t& h) { window.GetClientSize(w, h); });
        // A frame whose present does not wait for the display (the driver refused a swap interval, or the
        // renderer left out a frame that showed nothing new) would run the loop as fast as the processors
        // allow: the loop sleeps out such a refresh itself instead.
        auto pacer = std::make_unique<FramePacer>(SystemClock::Default(), SystemSleeper::Default(),
                                                  window.GetRefreshRate());
        if (window.GetSwapInterval() == 0)
        {
            GetKynLogger().LogF(2, u"Main window: frames are paced by sleeping, at %d Hz",
                                pacer->GetRefreshHz());
        }
        // The run's fastest burst of frames, for the log: what the pacing (or the display) allowed at most.
        FrameBurstMeter burst(SystemClock::Default(), 500);
        SDLClientMessagePump pump(window, windowProc, options.frameLimit, pacer.get(), &burst);
        result = client.Run(pump);
        GetKynLogger().LogF(2, u"Main window: at most %u frames presented in any %u ms",
                            burst.GetMostInStretch(), burst.GetStretchMs());
    }
    else
    {
        HeadlessMessagePump pump(options.frameLimit);
        result = client.Run(pump);
    }
    shell.Shutdown();
    shell.DestroyClient();
    AudioEngine::Install(nullptr);
    window.Destroy();

    std::printf("kynclient: ran %llu frames%s\n", static_cast<unsigned long long>(client.GetFrameCount()),
                windowOpen ? "" : " headless");
    return result;
}
