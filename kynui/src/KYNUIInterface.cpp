/*
 * Runs the client's UI behind one message interface: Startup builds a supervisor, a scene manager
 * and an image set, Run feeds them queued messages and then the frame's time, and Shutdown takes
 * them down. A message arrives either through the queue that Run empties or by a direct call of
 * iSendMessage, which answers it here or passes it to the supervisor and then to the scene
 * manager. Scripts reach the same path through the global UI, whose functions build a message from
 * Lua values. Nothing but image handling looks past a missing scene manager, so Startup has to
 * come before the messages.
 */
#include "kynui/KYNUIInterface.h"

#include "client/GetCfgDataMsg.h"
#include "gamemessages/FinishedLoadingScene.h"
#include "gamemessages/GameMsgWrapper.h"
#include "kynUIScenes/UIScenes.h"
#include "kynUISystem/KVUIClientState.h"
#include "kynUISystem/KVUIGamebryoScene.h"
#include "kynUISystem/KVUIHooks.h"
#include "kynUISystem/KVUIScaleformScene.h"
#include "kynUISystem/KVUIScene.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninput/InputMsg6018.h"
#include "kyninput/UnregisterInputListenerMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/NetworkSendChatMsg.h"
#include "kynrender/RenderMsg10043.h"
#include "kynrender/RenderMsg10045.h"
#include "kynresmgr2/ResMgrMsg11036.h"
#include "kynscript/KYNGameObjProxy.h"
#include "kynscript/KYNLuaConvert.h"
#include "kynui/UIChatLine.h"
#include "kynui/UICheckLoadingDone.h"
#include "kynui/UIGetImageManager.h"
#include "kynui/UIGetMemoryUsage.h"
#include "kynui/UIImageCreate.h"
#include "kynui/UIImageDelete.h"
#include "kynui/UIImageMannik.h"
#include "kynui/UIImageUpdate.h"
#include "kynui/UILoadInGameScenes.h"
#include "kynui/UIObjectAppearanceChangedMsg.h"
#include "kynui/UIPasteText.h"
#include "kynui/UIPreRender.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UIReleaseMannikPreview.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIServiceCall.h"
#include "kynui/UIShutDownAudioEmitters.h"
#include "kynui/UIUnloadScene.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/PerfProfiler.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
constexpr float kSceneLoadPriority = 1.0f;
constexpr float kLoadingCheckPriority = 1.0f;
constexpr float kDrawWorldPriority = 1.1f;
constexpr float kFadePriority = 0.05f;
constexpr int32_t kWorldEditorState = 3;

// The pop-ups of play that load as the character enters the world, in their load order.
constexpr const char* kInGamePopUps[] = {"BigHelp", "HudLife",  "HudRebuildTimer", "HudRebuildCountdown",
                                         "Score",   "PetWindow"};

// The same list drives LoadInGameUIScenes and the world editor's refusal in iSendMessage, so a
// name added to it is both loaded on entering the world and kept out of the editor. Case does not
// matter: "bighelp" matches "BigHelp".
bool IsInGamePopUp(const std::string& name)
{
    for (const char* popUp : kInGamePopUps)
    {
        if (EqualsIgnoringCaseAscii(name, popUp))
        {
            return true;
        }
    }
    return false;
}

constexpr const char kUsageText[] =
    "You must call SendMessage like this:\n UI:SendMessage(\"Message Name\", { {\"Parameter1\", value1}, "
    "{\"Parameter2\", value2} ... }, OPTIONAL_KYNOBJID);";
constexpr const char kDotText[] =
    "UI:SendMessage - Make sure it's UI:SendMessage NOT UI.SendMessage.  It's a colon, not a dot.";
constexpr const char kNoNameText[] =
    "UI:SendMessage - Pass in the name of the message to send first.  Call this function as such: "
    "UI:SendMessage(\"Call some func\", { {\"Param1 Name\", Param1} })";
constexpr const char kBadObjectText[] =
    "UI:SendMessage - If you provide an Object to SendMessage, it must be a valid object";

// Raises the text as it stands, without the position Lua would put in front of it.
int RaiseText(lua_State* L, const char* text)
{
    lua_pushstring(L, text);
    // lua_error does not return; the return statement lets callers end their own function with the
    // call in one line.
    return lua_error(L);
}

// The native object of a userdata of that type at the index; null for any other value (without the argument
// error CheckObject raises) and for an object the program deleted.
template <typename T> T* FindObject(lua_State* L, int index)
{
    // lua_getmetatable pushes nothing when the value has no metatable, so this early exit leaves
    // the stack as it was.
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
    {
        return nullptr;
    }
    luaL_getmetatable(L, T::kTypeName);
    const bool isType = lua_rawequal(L, -1, -2) != 0;
    // Drops both metatables, the value's and the registered one, so that the index means the same
    // slot again for CheckObject below. A type that was never registered gives nil here and simply
    // does not compare equal.
    lua_pop(L, 2);
    return isType ? static_cast<T*>(KYNScriptObject::CheckObject(L, index, T::kTypeName)) : nullptr;
}

// A message the Lua state owns: a script error raised while it is filled (the parameter conversion raises
// one for a bad value) leaves it to the collector instead of skipping its destructor.
template <typename Message> Message& NewLuaOwnedMessage(lua_State* L, const char* typeName)
{
    // The new userdata stays on top of the caller's stack, and that slot is what keeps the message
    // alive while the caller uses the returned reference. Popping it would leave the message to
    // the next collection.
    void* block = lua_newuserdata(L, sizeof(Message));
    Message* message = new (block) Message();
    // True the first time a type name is seen in this state; later calls get the existing
    // metatable pushed and skip the setup. As the finalizer casts to Message, a type name must
    // belong to one message type.
    if (luaL_newmetatable(L, typeName))
    {
        lua_pushcfunction(L,
                          [](lua_State* state)
                          {
                              static_cast<Message*>(lua_touserdata(state, 1))->~Message();
                              return 0;
                          });
        lua_setfield(L, -2, "__gc");
    }
    // The finalizer is attached after the constructor has run, so the collector cannot destroy a
    // block that holds no message yet.
    lua_setmetatable(L, -2);
    return *message;
}

// Checks 2 to 4 of SendMessage and CallService: the UI object, the name, the parameter table. The error text
// is left in error (a literal) or, for a failed conversion, on the stack.
KYNUIInterface* ReadNamedCall(lua_State* L, UIValuePairMessage& message, const char*& error, bool& converted)
{
    // There are three ways out: the UI object with error null and converted true; null with a
    // literal in error; or null with converted false and the error text on the stack. Callers test
    // converted first, since error stays null in that case.
    converted = true;
    // Anything but the UI object is the standard argument error; the dot text is for a UI object whose
    // interface is gone.
    auto* self = static_cast<KYNUIInterface*>(KYNScriptObject::CheckObject(L, 1, KYNUIInterface::kTypeName));
    if (self == nullptr)
    {
        error = kDotText;
        return nullptr;
    }
    // lua_tostring also takes a number and turns it into text in place, so a number passes as a
    // name; nil, a table or an empty string gets the usage text.
    const char* name = lua_tostring(L, 2);
    if (name == nullptr || *name == '\0')
    {
        error = kNoNameText;
        return nullptr;
    }
    message.FromServiceName(name);
    message.args.SetObject();
    if (!GfxValue::get(L, message.args, 3))
    {
        converted = false;
        return nullptr;
    }
    return self;
}

const char* FieldText(lua_State* L, int table, const char* key)
{
    // The field's value is left on the stack on purpose: it keeps the string from being collected
    // while the caller holds the pointer. Each call therefore raises the top by one, which
    // lcb_DisplayToolTip counts on for its fixed indices.
    lua_getfield(L, table, key);
    // A missing field, or one that is neither a string nor a number, reads as empty text instead
    // of raising an error.
    const char* text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    return text != nullptr ? text : "";
}
} // namespace

KYNUIInterface::KYNUIInterface(KYNInterfaceTable& interfaces) : table(interfaces) {}

KYNUIInterface::~KYNUIInterface() = default;

void KYNUIInterface::CreateSupervisor()
{
    supervisor = std::make_unique<KVUISupervisor>(table);
}

void KYNUIInterface::Startup()
{
    KVUIScaleformScene::InstallHooks(table);
    RegisterUIScenes();
    CreateSupervisor();
    supervisor->MakePrioritySink();
    sceneManager = std::make_unique<KVUIManager>(table);
    sceneManager->MakePrioritySink();
    // The scene manager sees each key before the HUD; an Escape the HUD takes (closing its chat field) must
    // not close a scene behind it when the key comes up.
    supervisor->SetEscapeTaken([this] { sceneManager->GetController().TakeEscapeRelease(); });
    sceneManager->SetServiceRoute(
        [this](const std::string& name, const GFxValue& arguments, GFxValue& reply)
        {
            // The HUD is looked up at each call rather than captured, because it may not exist yet
            // or may have been replaced. Without one the route answers false.
            KVUIScene* hud = supervisor != nullptr ? supervisor->GetHUD() : nullptr;
            return hud != nullptr && hud->DispatchToService(name, arguments, reply);
        });
    imageSet = std::make_unique<UIImageSet>();
    imageSet->RegisterKind("MannikSelf", [this](const std::string& options)
                           { return std::make_unique<UIImageMannik>(table, options); });

    GetCfgDataMsg config;
    // The key gets its default before the question is sent, so the test below reads false if the
    // config interface leaves it alone.
    config.cfgData.SetBool(u"AUTOLOGIN", false);
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    if (!config.cfgData.GetBool(u"AUTOLOGIN"))
    {
        sceneManager->QueueSceneLoad("LoginScreen");
        sceneManager->QueueSceneLoad("LoginVignettes");
        sceneManager->QueueSceneLoad("FEHelpScreen");
        // The world is not drawn behind the front end.
        auto drawWorld = std::make_unique<RenderMsg10043>();
        drawWorld->flushPipe = false;
        table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kDrawWorldPriority, std::move(drawWorld),
                                   KYN_MSG_SITE);
    }
    // Queued with or without the automatic login, unlike the three front end scenes above.
    sceneManager->QueueSceneLoad("GenericPopup");

    // Registered later goes first: the scene manager sees input before the supervisor.
    InputMsg6018 registerSupervisor;
    registerSupervisor.sink = supervisor.get();
    table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &registerSupervisor, KYN_MSG_SITE);
    InputMsg6018 registerManager;
    registerManager.sink = sceneManager.get();
    table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &registerManager, KYN_MSG_SITE);
}

void KYNUIInterface::Run(uint32_t timeMs, float frameTime)
{
    GetPerfProfiler().PushScope("KYNUIInterface::Run");
    while (std::unique_ptr<BaseMessage> message = GetNextMessage())
    {
        // Image messages are tried before iSendMessage because that one refuses everything while
        // there is no scene manager.
        if (!HandleImageMessage(*message))
        {
            iSendMessage(message.get());
        }
        // Scene loads take effect one per frame, and a loading check that posts itself again runs once.
        if (message->msgID == UIQueueSceneLoadMsg::kID || message->msgID == UICheckLoadingDone::kID)
        {
            break;
        }
    }
    // The one test of the scene manager covers the supervisor and the image set too: Startup makes
    // all three, and Shutdown drops the scene manager first.
    if (!IsShuttingDown() && sceneManager != nullptr)
    {
        // The division is done in double because a float holds whole numbers exactly just up to
        // 16777216, about 4.7 hours in milliseconds; this way the value is rounded to float once,
        // after the division.
        const float time = static_cast<float>(static_cast<double>(timeMs) / 1000.0);
        supervisor->Run(time, frameTime);
        sceneManager->SceneUpdate(time, frameTime);
        imageSet->UpdateAll(time, frameTime);
    }
    GetPerfProfiler().PopScope();
}

void KYNUIInterface::Shutdown()
{
    if (sceneManager != nullptr)
    {
        // The input interface was given a plain pointer in Startup, so the sink is unregistered
        // before the object behind it is destroyed. The null tests let Shutdown run twice, or
        // without a Startup.
        UnregisterInputListenerMsg unregister;
        unregister.sink = sceneManager.get();
        table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &unregister, KYN_MSG_SITE);
        sceneManager.reset();
    }
    if (supervisor != nullptr)
    {
        UnregisterInputListenerMsg unregister;
        unregister.sink = supervisor.get();
        table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &unregister, KYN_MSG_SITE);
        supervisor.reset();
    }
    imageSet.reset();
}

bool KYNUIInterface::HandleImageMessage(BaseMessage& message)
{
    // False tells the caller that the message is still to be handled, whether it is of another
    // kind or there is no image set to take it.
    if (imageSet == nullptr)
    {
        return false;
    }
    switch (message.msgID)
    {
    case UIImageCreate::kID:
        imageSet->Create(static_cast<UIImageCreate&>(message).command);
        return true;
    case UIImageUpdate::kID:
        imageSet->Update(static_cast<UIImageUpdate&>(message).command);
        return true;
    case UIImageDelete::kID:
        imageSet->Delete(static_cast<UIImageDelete&>(message).command);
        return true;
    case UIObjectAppearanceChangedMsg::kID:
    {
        const auto& changed = static_cast<UIObjectAppearanceChangedMsg&>(message);
        imageSet->NotifyAppearanceChanged(changed.objectID, changed.text);
        return true;
    }
    default:
        return false;
    }
}

void KYNUIInterface::AnswerPreRender(UIPreRender& answer) const
{
    answer.shownChanges = FxPlayStream::GetShownChanges();
    // A 3D scene of the UI's own and the character images draw what their objects do, frame by frame.
    const KVUISceneList& scenes = sceneManager->GetLoadedScenes();
    // One living image is enough to count as changing, even while the scene manager is hidden; a
    // 3D scene counts just while it is not hidden.
    answer.changing = (imageSet != nullptr && imageSet->GetImageCount() != 0) ||
                      (!sceneManager->IsHidden() &&
                       std::any_of(scenes.begin(), scenes.end(),
                                   [](const std::unique_ptr<KVUISceneBase>& scene) {
                                       return dynamic_cast<const KVUIGamebryoScene*>(scene.get()) != nullptr;
                                   }));
}

bool KYNUIInterface::iSendMessage(BaseMessage* message)
{
    // This is the one case that answers false. From here on the answer is true even for a pop-up
    // the editor refuses or a message that nobody acts on.
    if (sceneManager == nullptr)
    {
        return false;
    }
    if (HandleImageMessage(*message))
    {
        return true;
    }
    switch (message->msgID)
    {
    case UIPreRender::kID:
        // Has to come before the other two: it assigns its fields outright and would overwrite
        // anything they had put in the answer.
        AnswerPreRender(*static_cast<UIPreRender*>(message));
        supervisor->iSendMessage(message);
        sceneManager->iSendMessage(message);
        break;
    case UIQueueSceneLoadMsg::kID:
    {
        const std::string& name = static_cast<UIQueueSceneLoadMsg*>(message)->sceneName;
        // The world editor's front replaces play's pop-ups, and loading one of them unloads the front: a
        // pop-up load still queued from the world entry when the editor switched on would leave the editor
        // without its panels.
        if (GetKVUIClientState() == kWorldEditorState && IsInGamePopUp(name))
        {
            GetKynLogger().LogF(2,
                                u"KYNUIInterface: the pop-up %s does not load while the world editor is on",
                                StringToWString(name).c_str());
            break;
        }
        sceneManager->QueueSceneLoad(name.c_str());
        break;
    }
    case UIUnloadScene::kID:
        sceneManager->QueueSceneUnload(static_cast<UIUnloadScene*>(message)->sceneName.c_str());
        break;
    case UIGetMemoryUsage::kID:
        static_cast<UIGetMemoryUsage*>(message)->answer = sceneManager->GetFlashMemoryUse();
        break;
    case UILoadInGameScenes::kID:
        LoadInGameUIScenes(table);
        break;
    case UICheckLoadingDone::kID:
        CheckLoadingDone();
        break;
    case UIPasteText::kID:
        PasteText(static_cast<UIPasteText*>(message)->text);
        break;
    case UIReleaseMannikPreview::kID:
        if (GetKVUIHooks().releaseMannikPreview)
        {
            GetKVUIHooks().releaseMannikPreview();
        }
        break;
    case UIGetImageManager::kID:
        // Lends a plain pointer; the image set stays owned here and is gone after Shutdown, so the
        // receiver must not keep it past that.
        static_cast<UIGetImageManager*>(message)->answer = imageSet.get();
        break;
    case UIShutDownAudioEmitters::kID:
        if (GetKVUIHooks().shutDownAudioEmitters)
        {
            GetKVUIHooks().shutDownAudioEmitters();
        }
        break;
    default:
        // Both always run, in this order; what they answer is not the sender's concern.
        supervisor->iSendMessage(message);
        sceneManager->iSendMessage(message);
        break;
    }
    return true;
}

void KYNUIInterface::PasteText(const char* text)
{
    // The editor's text fields belong to the front end's player, those of play to the HUD's, so
    // the client's state decides whose clipboard gets the text.
    FxPlaybackManager* player = GetKVUIClientState() == kWorldEditorState ? sceneManager->GetFrontEndPlayer()
                                                                          : supervisor->GetInGamePlayer();
    if (player == nullptr || player->GetLoader().GetTextClipboard() == nullptr)
    {
        return;
    }
    player->GetLoader().GetTextClipboard()->SetPastedText(UTF8ToWString(text != nullptr ? text : ""));
}

void KYNUIInterface::CheckLoadingDone()
{
    KYNMsg5004 character;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &character, KYN_MSG_SITE);
    // An ID of 0 means there is no local character yet. The check then posts itself again and
    // leaves everything up; Run stops after handling it, so the question is asked at most once a
    // frame.
    if (character.localCharacterID == 0)
    {
        table.PostInterfaceMessage(KYN_INTERFACE_UI, kLoadingCheckPriority,
                                   std::make_unique<UICheckLoadingDone>(), KYN_MSG_SITE);
        return;
    }
    UISendMessage hide("ToggleLoadingScreen");
    hide.args.GetOrCreateMember("visible").SetBoolean(false);
    // Sent directly, so the supervisor and the scene manager have both had it before the resource
    // manager is told that the loading screen is down.
    iSendMessage(&hide);
    ResMgrMsg11036 loadingScreen;
    loadingScreen.loadingScreenUp = false;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &loadingScreen, KYN_MSG_SITE);
    auto drawWorld = std::make_unique<RenderMsg10043>();
    // Turns back on the world drawing that Startup turned off with false for the front end.
    drawWorld->flushPipe = true;
    table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kDrawWorldPriority, std::move(drawWorld), KYN_MSG_SITE);
    auto fade = std::make_unique<RenderMsg10045>();
    fade->startColor = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
    // Both colours are white and just the alpha falls, from 1 to 0, so the picture emerges from
    // plain white without a tint.
    fade->endColor = NiColorA(1.0f, 1.0f, 1.0f, 0.0f);
    fade->fadeDuration = 3.0f;
    table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kFadePriority, std::move(fade), KYN_MSG_SITE);
    // The message is addressed by the character's ID, which is why the whole sequence waits for
    // one that is not 0.
    GameMsgWrapper<FinishedLoadingScene> finished(character.localCharacterID);
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &finished, KYN_MSG_SITE);
}

void LoadInGameUIScenes(KYNInterfaceTable& table)
{
    // The loads are posted, not done here. Run stops after one scene load message, so these six
    // need at least six frames.
    for (const char* name : kInGamePopUps)
    {
        auto load = std::make_unique<UIQueueSceneLoadMsg>();
        load->sceneName = name;
        table.PostInterfaceMessage(KYN_INTERFACE_UI, kSceneLoadPriority, std::move(load), KYN_MSG_SITE);
    }
}

void KYNUIInterface::RegisterScriptFunctions(lua_State* state)
{
    if (!RegisterType(state, GetTypeName(), GetMethodTable()))
    {
        return;
    }
    // Scripts write UI:SendMessage, and the colon passes this global as the first argument, which
    // is why the functions below look for the object at index 1.
    SetAsGlobal(state, "UI");
}

const luaL_Reg* KYNUIInterface::GetMethodTable() const
{
    // Static because the pointer is handed out and must outlive the call; the pair of nulls marks
    // the end of the list.
    static const luaL_Reg methods[] = {{"SendChat", lcb_SendChat},
                                       {"DisplayToolTip", lcb_DisplayToolTip},
                                       {"SendMessage", lcb_SendMessage},
                                       {"CallService", lcb_CallService},
                                       {nullptr, nullptr}};
    return methods;
}

int KYNUIInterface::lcb_SendChat(lua_State* L)
{
    // Pads a missing argument with nil and drops extra ones. A second argument that is no table
    // leaves both texts empty, and the empty type then ends in the error below.
    lua_settop(L, 2);
    const bool hasTable = lua_istable(L, 2);
    const char* chatString = hasTable ? FieldText(L, 2, "ChatString") : "";
    const char* chatType = hasTable ? FieldText(L, 2, "ChatType") : "";
    static constexpr struct
    {
        const char* name;
        uint8_t channel;
    } kChatTypes[] = {{"LOCAL", 4}, {"WHISPER", 7},   {"TEAM", 8},
                      {"CLUB", 9},  {"BROADCAST", 3}, {"ADMIN", 12}};
    // No channel is negative, so -1 stays distinct from every entry. The comparison is exact:
    // "TEAM" gives 8, while "team" leaves -1 and raises the error.
    int channel = -1;
    for (const auto& type : kChatTypes)
    {
        if (std::strcmp(type.name, chatType) == 0)
        {
            channel = type.channel;
        }
    }
    if (channel < 0)
    {
        // Raised before the converted text exists, because a Lua error may jump out of the
        // function without running C++ destructors.
        return RaiseText(L, "Unknown chat type");
    }
    KYNUIInterface* self = FindObject<KYNUIInterface>(L, 1);
    // Another value in the object's place, or a deleted object, is no error here: the call goes on
    // with the program's own interface table.
    KYNInterfaceTable& interfaces = self != nullptr ? self->table : GetKYNInterfaceTable();
    const std::u16string text = UTF8ToWString(chatString);
    // LOCAL is the one type sent to the network from here; the others go to the UI as a chat line
    // with their channel.
    if (channel == 4)
    {
        NetworkSendChatMsg chat;
        chat.channel = 4;
        chat.text = text.c_str();
        interfaces.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &chat, KYN_MSG_SITE);
        return 0;
    }
    UISendMessage show("SendChatString_GametoUI");
    FillChatLine(show, text, channel);
    interfaces.SendInterfaceMessage(KYN_INTERFACE_UI, &show, KYN_MSG_SITE);
    return 0;
}

int KYNUIInterface::lcb_DisplayToolTip(lua_State* L)
{
    auto* self = static_cast<KYNUIInterface*>(CheckObject(L, 1, kTypeName));
    luaL_checktype(L, 2, LUA_TTABLE);
    // Fixes the top at 2 so that the four fields land in known slots: strDialogText at 3,
    // strImageName at 4, bShow at 5 and iTime at 6. Reading them in another order would break the
    // indices below.
    lua_settop(L, 2);
    const char* dialogText = FieldText(L, 2, "strDialogText");
    const char* imageName = FieldText(L, 2, "strImageName");
    lua_getfield(L, 2, "bShow");
    // The flag must be a real boolean: a missing bShow raises an error, although Lua would count
    // nil as false.
    luaL_checktype(L, 5, LUA_TBOOLEAN);
    const bool show = lua_toboolean(L, 5) != 0;
    lua_getfield(L, 2, "iTime");
    const int32_t time = static_cast<int32_t>(luaL_checknumber(L, 6));
    // Tested after the arguments, so a wrong table is reported even for a deleted UI object. The
    // checks that raise errors are all behind us before the message is built.
    if (self == nullptr)
    {
        return 0;
    }
    UISendMessage tooltip("ToggleTooltip");
    tooltip.args.GetOrCreateMember("strDialogText").SetStringW(UTF8ToWString(dialogText).c_str());
    tooltip.args.GetOrCreateMember("strImageName").SetStringW(UTF8ToWString(imageName).c_str());
    tooltip.args.GetOrCreateMember("iTime").SetNumber(time);
    tooltip.args.GetOrCreateMember("bShow").SetBoolean(show);
    self->iSendMessage(&tooltip);
    return 0;
}

int KYNUIInterface::lcb_SendMessage(lua_State* L)
{
    // Taken before the message is pushed, and it includes the UI object: UI:SendMessage("Name",
    // {}) counts 3, and 4 with an object. With 3 arguments slot 4 holds the message itself, so the
    // count, not the slot, tells whether an object was given.
    const int count = lua_gettop(L);
    if (count != 3 && count != 4)
    {
        return RaiseText(L, kUsageText);
    }
    UISendMessage& message = NewLuaOwnedMessage<UISendMessage>(L, "KYNUIInterface.UISendMessage");
    const char* error = nullptr;
    bool converted = true;
    KYNUIInterface* self = ReadNamedCall(L, message, error, converted);
    if (!converted)
    {
        return lua_error(L);
    }
    if (error != nullptr)
    {
        return RaiseText(L, error);
    }
    if (count == 4)
    {
        // The object is checked but not passed on: the message is the same with or without it. A
        // proxy whose current ID is 0 is refused like a wrong type.
        const KYNGameObjProxy* proxy = FindObject<KYNGameObjProxy>(L, 4);
        if (proxy == nullptr || proxy->GetCurrentID() == 0)
        {
            return RaiseText(L, kBadObjectText);
        }
    }
    self->iSendMessage(&message);
    return 0;
}

int KYNUIInterface::lcb_CallService(lua_State* L)
{
    UIServiceCall& call = NewLuaOwnedMessage<UIServiceCall>(L, "KYNUIInterface.UIServiceCall");
    // Remembers the slot of the call message, which lies just above the script's arguments.
    const int callIndex = lua_gettop(L);
    const char* error = nullptr;
    bool converted = true;
    KYNUIInterface* self = ReadNamedCall(L, call, error, converted);
    if (!converted)
    {
        return lua_error(L);
    }
    if (error != nullptr)
    {
        return RaiseText(L, error);
    }
    self->iSendMessage(&call);
    // Cuts the stack back to the call and no further: the message has to stay in its slot, since
    // its reply is still read below. The pushed reply then lies on top as the single result.
    lua_settop(L, callIndex);
    PushGFxObjectToLua(L, call.reply);
    return 1;
}
