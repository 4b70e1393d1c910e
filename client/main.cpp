#include "client/ClientOptions.h"
#include "client/GetCfgDataMsg.h"
#include "client/HeadlessMessagePump.h"
#include "client/KYNCFGInterface.h"
#include "client/KYNCharacterChoice.h"
#include "client/KYNClient.h"
#include "client/KYNClientShell.h"
#include "client/KYNClientWindow.h"
#include "client/KYNClientWindowProc.h"
#include "client/KYNPlaceholderInterface.h"
#include "client/KYNUserFolder.h"
#include "client/SDLClientMessagePump.h"
#include "client/SetCfgDataMsg.h"
#include "database/KYNDBInterface.h"
#include "kynaudio/KYNSoundInterface.h"
#include "kyncamera/KYNCameraInterface.h"
#include "kyngame/ActivityComponentCreators.h"
#include "kyngame/InventoryComponentCreators.h"
#include "kyngame/CharacterComponentCreators.h"
#include "kyngame/EffectComponentCreators.h"
#include "kyngame/MissionComponentCreators.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/OverheadDisplayCreators.h"
#include "kyngame/PhysicsComponentCreators.h"
#include "kyngame/RenderComponentCreator.h"
#include "kyngame/SkillComponentCreator.h"
#include "kyngame/SocialComponentCreators.h"
#include "kyninput/KYNInputInterface.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/KYNLevelInterface.h"
#include "kynnetclient/KYNNetworkInterface.h"
#include "kynnetclient/KynNetPeerTransport.h"
#include "kynnetclient/KynNetSettings.h"
#include "kynnetclient/NetworkCharacterLoginMsg.h"
#include "kynnetclient/NetworkConnectAuthMsg.h"
#include "kynphysics/KYNPhysicsInterface.h"
#include "kynphysics/PeRigidBodyCache.h"
#include "kynrender/KYNRenderInterface.h"
#include "kynrender/RenderMsg10059.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynruzadezoreru/KYNBBBInterface.h"
#include "kynscript/KYNScriptInterface.h"
#include "kynui/KYNUIInterface.h"
#include "kynui/UICharacterList.h"
#include "kynutil/KynCrashHandler.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynStringConvert.h"
#include "platform/audio/StandInAudioEngine.h"
#include "platform/system/SystemClock.h"
#include "platform/system/SystemFolders.h"
#include "platform/window/SDLInputDevices.h"
#include "platform/window/SDLWindow.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Crash files go to the user's "Log Files" folder; the upload goes to the server the configuration names.
void ConfigureCrashReports(KYNInterfaceTable& table)
{
    const std::string appData = SystemFolders::GetLocalAppDataFolder();
    KYNUserFolder::CreateUserFolders(appData);
    KynCrashHandler::Settings& settings = KynCrashHandler::GetSettings();
    settings.reportBaseName = UTF8ToWString(KYNUserFolder::GetLogFolder(appData) + "KYNCrashLog");
    settings.reportExtension = u".log";
    settings.timeStampedNames = true;
    GetCfgDataMsg request;
    request.cfgData.SetWString(u"CRASHREPORTSERVER", u"");
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);
    settings.uploadServer = request.cfgData.GetWString(u"CRASHREPORTSERVER");
}

// The UI with the login and character-selection screens stood in for by the command line: it starts as an
// automatic login does (no front-end scenes, the world drawn), and the first character list that arrives logs
// the chosen character in. Goes when those screens are in the tree.
class KYNClientUIInterface : public KYNUIInterface
{
public:
    KYNClientUIInterface(KYNInterfaceTable& table, KYNCharacterChoice choice)
        : KYNUIInterface(table), mTable(table), mChoice(std::move(choice))
    {
    }
    void Startup() override
    {
        // For this run only: the user's settings keep their own value.
        SetCfgDataMsg autoLogin;
        autoLogin.cfgData.SetBool(u"AUTOLOGIN", true);
        autoLogin.create = true;
        autoLogin.systemOnly = true;
        mTable.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &autoLogin, KYN_MSG_SITE);
        KYNUIInterface::Startup();
    }
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == UICharacterList::kID && !mChosen)
        {
            mChosen = true;
            NetworkCharacterLoginMsg login;
            login.characterID = mChoice.Choose(*static_cast<UICharacterList*>(message));
            if (login.characterID != 0)
            {
                // The world's render environment is the one drawn from here on, as when the character
                // selection hands over to the game.
                RenderMsg10059 world;
                world.environmentId = kWorldEnvironment;
                mTable.SendInterfaceMessage(KYN_INTERFACE_RENDER, &world, KYN_MSG_SITE);
                mTable.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &login, KYN_MSG_SITE);
            }
        }
        return KYNUIInterface::iSendMessage(message);
    }

private:
    static constexpr int32_t kWorldEnvironment = 1;

    KYNInterfaceTable& mTable;
    KYNCharacterChoice mChoice;
    bool mChosen = false;
};

// Every module's component types for the object loader, before any object loads.
void RegisterComponentCreators(KYNInterfaceTable& table)
{
    ObjectComponentRegistry& registry = GetObjectComponentRegistry();
    PhysicsComponentCreators::Register(registry, &table);
    RenderComponentCreator::Register(registry, &table);
    EffectComponentCreators::Register(registry, &table);
    CharacterComponentCreators::Register(registry, &table);
    OverheadDisplayCreators::Register(registry, &table);
    SocialComponentCreators::Register(registry, &table);
    ActivityComponentCreators::Register(registry, &table);
    MissionComponentCreators::Register(registry, &table);
    SkillComponentCreator::Register(registry, &table);
    InventoryComponentCreators::Register(registry, &table);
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
    // The audio engine outlives the interfaces: the sound interface's destructor shuts the audio down over it.
    StandInAudioEngine audioEngine;
    AudioEngine::Install(&audioEngine);
    SDLWindow window;
    bool windowOpen = false;

    KYNClientShell::Hooks hooks;
    hooks.createInterface = [&frameTimer, &window, &client, &options,
                             &windowOpen](int32_t id) -> std::unique_ptr<KYNMainInterface>
    {
        if (id == KYN_INTERFACE_CONFIG)
        {
            KYNCFGInterface::Setup setup;
            setup.enableCrashHandlers = KynCrashHandler::EnableCrashHandlers;
            return std::make_unique<KYNCFGInterface>(std::move(setup));
        }
        if (id == KYN_INTERFACE_RESMGR)
        {
            KYNResMgr2Interface::Setup setup;
            // The frame slot starts just before the interfaces run, so this is what they used before it.
            setup.frameTimeUsed = [&frameTimer] { return frameTimer.GetRunningSeconds(0); };
            setup.garbageCollection = &PeRigidBodyCache::PeriodicUpdate;
            return std::make_unique<KYNResMgr2Interface>(std::move(setup));
        }
        if (id == KYN_INTERFACE_GAMEOBJ)
        {
            return std::make_unique<KYNGameObjInterface>();
        }
        if (id == KYN_INTERFACE_SCRIPT)
        {
            return std::make_unique<KYNScriptInterface>();
        }
        if (id == KYN_INTERFACE_DATABASE)
        {
            return std::make_unique<KYNDBInterface>();
        }
        if (id == KYN_INTERFACE_NETWORK)
        {
            KYNInterfaceTable& interfaces = GetKYNInterfaceTable();
            auto transport = std::make_unique<KynNetPeerTransport>(
                KynNetSettings::FromConfiguration(interfaces).timeoutMs);
            return std::make_unique<KYNNetworkInterface>(interfaces, std::move(transport));
        }
        if (id == KYN_INTERFACE_PHYSICS)
        {
            auto physics = std::make_unique<KYNPhysicsInterface>();
            physics->SetPhysicsFileReleaseHook(&PeRigidBodyCache::ReleaseAllCachedHKX);
            return physics;
        }
        if (id == KYN_INTERFACE_INPUT)
        {
            // The window opens after the interfaces are made; the devices look it up as they run.
            return std::make_unique<KYNInputInterface>(GetKYNInterfaceTable(),
                                                       std::make_unique<SDLInputDevices>(window));
        }
        if (id == KYN_INTERFACE_LEVEL)
        {
            return std::make_unique<KYNLevelInterface>(GetKYNInterfaceTable());
        }
        if (id == KYN_INTERFACE_RENDER)
        {
            // The main window is open by now, or the run is headless and the renderer draws off screen.
            KYNRenderInterface::Setup setup;
            setup.window = &window;
            // The build writes the effect sources beside its programs; the client runs from the resource
            // folder, so the library is found by the build's own path.
            setup.librarySettings.sourceFolder = KYN_ENGINE_SHADER_FOLDER;
            setup.librarySettings.precompiledFolder = KYN_ENGINE_SHADER_FOLDER "/precompile";
            setup.togglePause = [&client]
            {
                client.SetPaused(!client.IsPaused());
                return client.IsPaused();
            };
            return std::make_unique<KYNRenderInterface>(GetKYNInterfaceTable(), std::move(setup));
        }
        if (id == KYN_INTERFACE_CAMERA)
        {
            return std::make_unique<KYNCameraInterface>(GetKYNInterfaceTable());
        }
        if (id == KYN_INTERFACE_SOUND)
        {
            // Without a window (headless) there is no focus to lose, so the audio is not muted for it.
            return std::make_unique<KYNSoundInterface>(
                GetKYNInterfaceTable(), [&client, &windowOpen] { return !windowOpen || client.HasFocus(); });
        }
        if (id == KYN_INTERFACE_UI)
        {
            if (!options.loginName.empty())
            {
                return std::make_unique<KYNClientUIInterface>(
                    GetKYNInterfaceTable(), KYNCharacterChoice(UTF8ToWString(options.characterName)));
            }
            return std::make_unique<KYNUIInterface>(GetKYNInterfaceTable());
        }
        if (id == KYN_INTERFACE_BBB)
        {
            return std::make_unique<KYNBBBInterface>(&GetKYNInterfaceTable());
        }
        return std::make_unique<KYNPlaceholderInterface>(id, KYNClientShell::SubsystemName(id));
    };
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

    RegisterComponentCreators(table);
    // The game-object interface opens the game data with its start-up and closes it when it shuts down.
    client.Startup();
    client.SetWorldShownCheck(
        [&table]
        {
            KYNMsg5004 local;
            table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
            return local.localCharacterID != 0;
        });

    if (!options.loginName.empty())
    {
        // Stands in for the login screen until the front end is in the tree.
        NetworkConnectAuthMsg connect;
        connect.loginName = UTF8ToWString(options.loginName);
        const char* password = std::getenv("KYN_LOGIN_PASSWORD");
        connect.password = UTF8ToWString(password != nullptr ? password : "");
        // Nothing started later by this process needs it.
        unsetenv("KYN_LOGIN_PASSWORD");
        table.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &connect, KYN_MSG_SITE);
    }

    int result = 0;
    if (windowOpen)
    {
        KYNClientWindowProc windowProc(table, client,
                                       [&window](int32_t& w, int32_t& h) { window.GetClientSize(w, h); });
        SDLClientMessagePump pump(window, windowProc, options.frameLimit);
        result = client.Run(pump);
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
