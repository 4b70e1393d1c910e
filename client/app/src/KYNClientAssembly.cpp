#include "client/KYNClientAssembly.h"

#include "client/KYNCFGInterface.h"
#include "client/KYNCharacterChoice.h"
#include "client/KYNClient.h"
#include "client/KYNClientConfigSetup.h"
#include "client/KYNClientShell.h"
#include "client/KYNPlaceholderInterface.h"
#include "database/KYNDBInterface.h"
#include "kynUIScenes/CharacterSelectionScene.h"
#include "kynUIScenes/LoginScene.h"
#include "kynUIWidgets/KynChatBox.h"
#include "kynaudio/KYNSoundInterface.h"
#include "kyncamera/KYNCameraInterface.h"
#include "kyngame/CSlashCommandSystem.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/components/activities/ActivityComponentCreators.h"
#include "kyngame/components/activities/MissionComponentCreators.h"
#include "kyngame/components/building/BuildingComponentCreators.h"
#include "kyngame/components/character/CharacterComponentCreators.h"
#include "kyngame/components/character/SlashCommandDoor.h"
#include "kyngame/components/character/SocialComponentCreators.h"
#include "kyngame/components/combat/CombatComponentCreators.h"
#include "kyngame/components/combat/PetComponentCreators.h"
#include "kyngame/components/combat/SkillComponentCreator.h"
#include "kyngame/components/inventory/InventoryComponentCreators.h"
#include "kyngame/components/physics/PhysicsComponentCreators.h"
#include "kyngame/components/rendering/EffectComponentCreators.h"
#include "kyngame/components/rendering/OverheadDisplayCreators.h"
#include "kyngame/components/rendering/RenderComponentCreator.h"
#include "kyngame/components/world/GameplayComponentCreators.h"
#include "kyngame/components/world/KYNScriptComponentCreators.h"
#include "kyninput/KYNInputInterface.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/KYNLevelInterface.h"
#include "kynlevel/editor/QMEditorRoot.h"
#include "kynnetclient/KYNNetworkInterface.h"
#include "kynnetclient/KynNetPeerTransport.h"
#include "kynnetclient/KynNetSettings.h"
#include "kynphysics/KYNPhysicsInterface.h"
#include "kynphysics/PeRigidBodyCache.h"
#include "kynrender/RenderMsg10059.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynruzadezoreru/KYNBBBInterface.h"
#include "kynscript/KYNScriptInterface.h"
#include "kynui/KYNUIInterface.h"
#include "kynui/UIUnloadScene.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"
#include "platform/window/SDLInputDevices.h"
#include "platform/window/SDLWindow.h"

namespace
{
// The client's UI. Given a login on the command line, its login screen logs in by itself once it shows (the
// name filled in, the password kept out of the movie) and the character-selection screen plays the chosen
// character by itself once its intro has finished. When the selection plays a character into the game, the
// world's render environment is the one drawn from then on and the rest of the front end goes with the
// selection, so that none of it is drawn over the world.
class KYNClientUIInterface : public KYNUIInterface
{
public:
    KYNClientUIInterface(KYNInterfaceTable& table, std::u16string characterName, std::u16string loginName,
                         std::u16string& password)
        : KYNUIInterface(table), mTable(table), mCharacterName(std::move(characterName)),
          mLoginName(std::move(loginName)), mPassword(password)
    {
    }
    void Startup() override
    {
        if (!mLoginName.empty())
        {
            SetLoginSceneAutomaticLogin(mLoginName, mPassword);
            WipeLoginText(mPassword);
            SetCommandLineCharacterChoice(std::make_unique<KYNCharacterChoice>(mCharacterName));
        }
        KYNUIInterface::Startup();
    }
    bool iSendMessage(BaseMessage* message) override
    {
        // Only the selection's own unload as it plays a character: a log-out unloads it too, and then the
        // login screens come back.
        const CharacterSelectionScene* selection = CharacterSelectionScene::Get();
        if (message->msgID == UIUnloadScene::kID && selection != nullptr && selection->IsEnteringGame() &&
            EqualsIgnoringCaseAscii(static_cast<UIUnloadScene*>(message)->sceneName, "CharacterSelection"))
        {
            RenderMsg10059 world;
            world.environmentId = kWorldEnvironment;
            mTable.SendInterfaceMessage(KYN_INTERFACE_RENDER, &world, KYN_MSG_SITE);
            for (const char* scene : {"LoginScreen", "LoginVignettes", "FEHelpScreen", "exit"})
            {
                mTable.PostInterfaceMessage(KYN_INTERFACE_UI, kFrontEndUnloadPriority,
                                            CreateUIQueueSceneUnloadMsg(scene), KYN_MSG_SITE);
            }
        }
        return KYNUIInterface::iSendMessage(message);
    }

private:
    static constexpr int32_t kWorldEnvironment = 1;
    static constexpr float kFrontEndUnloadPriority = 1.0f;

    KYNInterfaceTable& mTable;
    std::u16string mCharacterName;
    std::u16string mLoginName;
    // The options' copy, wiped once the login screen has its own.
    std::u16string& mPassword;
};

} // namespace

KYNClientAssembly::KYNClientAssembly(KYNClient& client, KynFrameTimer& frameTimer, SDLWindow& window,
                                     Options options)
    : mClient(client), mFrameTimer(frameTimer), mWindow(window), mOptions(std::move(options))
{
    // Every typed line reaches the slash command system from here on; the system itself is made by the first
    // line.
    SlashCommandDoor::Install(&CSlashCommandSystem::SubmitToInstance);
}

std::unique_ptr<KYNMainInterface> KYNClientAssembly::CreateInterface(int32_t id)
{
    if (id == KYN_INTERFACE_CONFIG)
    {
        return std::make_unique<KYNCFGInterface>(MakeClientConfigSetup());
    }
    if (id == KYN_INTERFACE_RESMGR)
    {
        KYNResMgr2Interface::Setup setup;
        // The frame slot starts just before the interfaces run, so this is what they used before it.
        setup.frameTimeUsed = [this] { return mFrameTimer.GetRunningSeconds(0); };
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
        auto transport =
            std::make_unique<KynNetPeerTransport>(KynNetSettings::FromConfiguration(interfaces).timeoutMs);
        // Looked up each frame: the hook outlives the interface, which the shell deletes at the end.
        mClient.SetFrameDrawnHook(
            [&interfaces]
            {
                if (auto* network =
                        dynamic_cast<KYNNetworkInterface*>(interfaces.GetInterface(KYN_INTERFACE_NETWORK)))
                {
                    network->FinishFrame();
                }
            });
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
                                                   std::make_unique<SDLInputDevices>(mWindow));
    }
    if (id == KYN_INTERFACE_LEVEL)
    {
        return std::make_unique<KYNLevelInterface>(GetKYNInterfaceTable(), MakeQMEditorFactory());
    }
    if (id == KYN_INTERFACE_RENDER)
    {
        // The main window is open by now, or the run is headless and the renderer draws off screen.
        KYNRenderInterface::Setup setup;
        setup.window = &mWindow;
        setup.createBackend = mOptions.createRenderBackend;
        // The effect library is the resource folder's own ("./Shaders", compiled into
        // "./Shaders/precompile"), the settings' defaults: the client runs inside the resource folder.
        setup.togglePause = [this]
        {
            mClient.SetPaused(!mClient.IsPaused());
            return mClient.IsPaused();
        };
        return std::make_unique<KYNRenderInterface>(GetKYNInterfaceTable(), std::move(setup));
    }
    if (id == KYN_INTERFACE_CAMERA)
    {
        return std::make_unique<KYNCameraInterface>(GetKYNInterfaceTable());
    }
    if (id == KYN_INTERFACE_SOUND)
    {
        std::function<bool()> focus = mOptions.audioFocus ? mOptions.audioFocus : [] { return true; };
        return std::make_unique<KYNSoundInterface>(GetKYNInterfaceTable(), std::move(focus));
    }
    if (id == KYN_INTERFACE_UI)
    {
        return std::make_unique<KYNClientUIInterface>(
            GetKYNInterfaceTable(), UTF8ToWString(mOptions.characterName), UTF8ToWString(mOptions.loginName),
            mOptions.loginPassword);
    }
    if (id == KYN_INTERFACE_BBB)
    {
        return std::make_unique<KYNBBBInterface>(&GetKYNInterfaceTable());
    }
    return std::make_unique<KYNPlaceholderInterface>(id, KYNClientShell::SubsystemName(id));
}

void KYNClientAssembly::RegisterComponentCreators(KYNInterfaceTable& table)
{
    ObjectComponentRegistry& registry = GetObjectComponentRegistry();
    PhysicsComponentCreators::Register(registry, &table);
    RenderComponentCreator::Register(registry, &table);
    EffectComponentCreators::Register(registry, &table);
    CharacterComponentCreators::Register(registry, &table);
    OverheadDisplayCreators::Register(registry, &table);
    SocialComponentCreators::Register(registry, &table);
    KynChatBox::Register(registry, &table);
    // The chat's word lists take a while to read; they are read while the client starts and logs in, so
    // that the first world frame does not wait for them.
    KynChatBox::ReadWordListsAhead();
    ActivityComponentCreators::Register(registry, &table);
    MissionComponentCreators::Register(registry, &table);
    SkillComponentCreator::Register(registry, &table);
    InventoryComponentCreators::Register(registry, &table);
    BuildingComponentCreators::Register(registry, &table);
    KYNScriptComponentCreators::Register(registry, &table);
    // Ahead of the destroyable component on type 7; its local-player extras come last of all.
    GameplayComponentCreators::Register(registry, &table);
    // Type 7 makes the status-effect component before the destroyable: its creator is registered first.
    CombatComponentCreators::Register(registry, &table);
    // Type 26 makes its path-finding control component first (the physics creators, above).
    PetComponentCreators::Register(registry, &table);
}
