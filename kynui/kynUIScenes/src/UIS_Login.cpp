// The login screen's callbacks (scene id 0).
#include "kynUIScenes/LoginScene.h"
#include "kynUIScenes/LoginVignettesScene.h"

#include "kynUISystem/KVUIScaleformScene.h"

#include "client/GetCfgDataMsg.h"
#include "kynaudio/CKVAudioActivateMixerProgramMessage.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderMsg10059.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynresmgr2/ResMgrDownloadKey.h"
#include "kynresmgr2/ResMgrGetZoneFilenameMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UIInvokeFlash.h"
#include "kynui/UIIsLoginScreenActive.h"
#include "kynui/UIPickResult.h"
#include "kynui/UIProcessNewLoginFlag.h"
#include "kynui/UISceneCommand.h"
#include "kynui/UISetLoginError.h"
#include "kynui/UISetLoginFeedback.h"
#include "kynui/UISetLoginName.h"
#include "kynui/UISetLoginPassword.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string.h>
#include <string>

namespace
{
constexpr int32_t kFrontEndEnvironment = 3;
constexpr float kPickerPriority = 0.98f;
constexpr int32_t kAllPickLists = 24;
constexpr int32_t kPickReplyToUI = 2;
constexpr const char* kLoginMovie = "ui/frontend/LoginScreen";
// These two are compared with an input record's kind, and the key codes below with its code.
constexpr int32_t kKeyPressed = 0;
constexpr int32_t kKeyReleased = 1;
constexpr uint8_t kEscape = 1;
constexpr uint8_t kEnter = 28;
constexpr uint8_t kPadEnter = 156;
constexpr uint32_t kDefaultFirstZone = 1000;
constexpr const char* kOnEnterLoginScreen = "_root.onEnterLoginScreen";

// Holds the scene the login runs in without owning it: the start sets it and the end clears it. It
// is returned by reference so that both can assign through it.
KVUIScaleformScene*& SceneObject()
{
    static KVUIScaleformScene* scene = nullptr;
    return scene;
}

// Calls a movie function by sending a message to the UI interface, not by touching the scene
// object. The message lives on the stack, so it is sent and not posted.
void InvokeMovie(KYNInterfaceTable& table, const char* function, const std::u16string& argument)
{
    UIInvokeFlash invoke;
    invoke.SetFunctionPath(function);
    invoke.SetArgument(argument);
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &invoke, KYN_MSG_SITE);
}

// The first zone's files start downloading while the player logs in.
void PredownloadFirstZone(KYNInterfaceTable& table)
{
    // The values set here are the defaults. The config interface may overwrite them during the
    // send, which is why they are read back afterwards; if it leaves them alone, zone 1000 is
    // downloaded.
    GetCfgDataMsg config;
    config.cfgData.SetBool(u"PREDOWNLOAD_FIRST_LEVEL", true);
    config.cfgData.SetUInt32(u"FIRST_ZONE_ID", kDefaultFirstZone);
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    if (!config.cfgData.GetBool(u"PREDOWNLOAD_FIRST_LEVEL"))
    {
        return;
    }
    const uint32_t zone = config.cfgData.GetUInt32(u"FIRST_ZONE_ID");
    ResMgrGetZoneFilenameMsg name;
    // The low 16 bits are the map and the high 16 the instance: 1000 is map 1000, instance 0, and
    // 66536 is map 1000, instance 1.
    name.zoneID.mapID = static_cast<uint16_t>(zone & 0xFFFF);
    name.zoneID.instanceID = static_cast<uint16_t>(zone >> 16);
    name.zoneID.cloneID = 0;
    name.withFolder = true;
    // The answer fills in fileName, which the request below needs, so this send has to come first.
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &name, KYN_MSG_SITE);
    ResMgrRequestResourceMsg request;
    request.fileName = name.fileName;
    request.resourceKind = ResMgrRequestResourceMsg::kKindZoneAssets;
    // A background download ordered by distance: the player has not entered the zone yet, so it must not go
    // ahead of a zone's own files.
    request.downloadKey = DOWNLOAD_KEY_DEFAULT;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
}

// The movie's commands, by their first character.
void HandleCommand(KYNInterfaceTable& table, LoginScene* login, UISceneCommand& command)
{
    // A copy of the message's text, so the login case has two buffers to wipe.
    std::string argument = command.arguments;
    LoginVignettesScene* vignettes = GetLoginVignettesScene();
    // Only the first character decides, and an empty command ends in the default case. The login
    // and the vignettes can each be missing, so the cases test for them.
    switch (command.command[0])
    {
    case 'A':
        if (login != nullptr)
            login->OpenRegistrationPage();
        break;
    case 'F':
        if (login != nullptr)
            login->ChooseNewPassword(argument);
        break;
    case 'H':
        if (login != nullptr)
            login->OpenSignInPage();
        break;
    case 'L':
        if (login != nullptr)
            login->LoginCommand(argument);
        // Neither the copy nor the message itself keeps the password for a later dump.
        WipeLoginText(argument);
        // A plain memset may be dropped by the compiler when the memory is not read again;
        // explicit_bzero is kept.
        explicit_bzero(command.arguments, sizeof(command.arguments));
        break;
    case 'R':
        // Only the exact text "true" turns remembering on; other text, an empty argument included,
        // turns it off.
        if (login != nullptr)
            login->SetWhetherToRememberLoginInfo(argument == "true");
        break;
    case 'T':
        UpdateLegalText(table);
        break;
    case 'U':
        if (login != nullptr)
        {
            // The Enter key reads these two flags in the input handler, so once both are cleared
            // it attempts a login again.
            login->SetLoginPending(false);
            login->SetShowingError(false);
        }
        break;
    case 'V':
        // The argument is a vignette number. atoi gives 0 for text that does not start with a
        // number, so such text asks for vignette 0.
        if (!argument.empty() && vignettes != nullptr)
            vignettes->PlayVignette(static_cast<uint32_t>(std::atoi(argument.c_str())));
        break;
    case 'Y':
        if (!argument.empty() && vignettes != nullptr)
        {
            // The argument is a body animation with an optional face animation after a colon.
            // "wave:smile" gives body "wave" and face "smile"; "wave" and "wave:" give the body
            // alone. A second colon drops the face, so "a:b:c" plays only "a". Without a colon,
            // find returns npos and substr takes the whole text.
            const size_t colon = argument.find(':');
            const std::u16string body = UTF8ToWString(argument.substr(0, colon));
            std::u16string face;
            const bool hasFace = colon != std::string::npos &&
                                 argument.find(':', colon + 1) == std::string::npos &&
                                 colon + 1 < argument.size();
            if (hasFace)
                face = UTF8ToWString(argument.substr(colon + 1));
            // A null face tells the call that none was given, which an empty string would not make
            // clear.
            vignettes->PlayHelperMannikAnimation(body, hasFace ? &face : nullptr, 0.0f, 0.0f);
        }
        break;
    default:
        break;
    }
}

// The command line's login, once the screen is announced: the name into the movie's field, then the login
// the button makes, the password kept out of the movie.
void RunAutomaticLogin(KYNInterfaceTable& table, LoginScene& login)
{
    std::u16string name;
    std::u16string password;
    // Nothing is sent to the movie unless there is a login to take.
    if (!TakeLoginSceneAutomaticLogin(name, password))
    {
        return;
    }
    // The message only points into this string, so the string has to outlive the send.
    const std::string text = WStringToUTF8(name);
    UISetLoginName fill;
    fill.name = text.c_str();
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &fill, KYN_MSG_SITE);
    if (!login.IsLoginPending())
    {
        login.LoginWith(name, password);
    }
    // Wiped whether or not the login was made, since a pending login skips LoginWith but still
    // leaves the password in this local.
    WipeLoginText(password);
}
} // namespace

// Gives null when no login screen exists, and also when the scene it started in is not a Scaleform
// scene.
KVUIScaleformScene* GetLoginSceneObject()
{
    return GetLoginScene() != nullptr ? SceneObject() : nullptr;
}

bool UIS_Login_SceneStart(KVUIManager* manager, KVUISceneBase* scene)
{
    KYNInterfaceTable& table = UISceneTable(manager);
    // Null for other kinds of scene; the start then leaves out the cursor and the exit button but
    // does all the rest.
    auto* flash = dynamic_cast<KVUIScaleformScene*>(scene);
    if (flash != nullptr)
    {
        flash->OverrideGameCursor(1);
    }
    PushUIFrontEndState();
    CreateLoginScene(table);
    if (flash != nullptr)
    {
        flash->InitializeFrontendExitButton(manager);
    }
    SceneObject() = flash;
    if (LoginVignettesScene* vignettes = GetLoginVignettesScene())
    {
        // Raised before the environment is requested below, so the vignettes are already waiting
        // when that request goes out.
        vignettes->SetWaitingForAssets(true);
    }
    RenderMsg10059 environment;
    environment.environmentId = kFrontEndEnvironment;
    table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &environment, KYN_MSG_SITE);
    PredownloadFirstZone(table);
    CKVAudioActivateMixerProgramMessage mixer;
    mixer.programName = "Front_End";
    table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &mixer, KYN_MSG_SITE);
    return true;
}

void UIS_Login_SceneUpdate(KVUIManager* manager, KVUISceneBase*, float, float)
{
    KYNInterfaceTable& table = UISceneTable(manager);
    if (LoginScene* login = GetLoginScene())
    {
        login->Update();
    }
    // Without input focus no pick is asked for, and the last picked object stays as it was.
    if (UISceneHasInputFocus(table))
    {
        // The pick is posted, so the message is on the heap and ownership goes with it. The result
        // is not available here: it comes back as a UIPickResult, which iSendMessage passes to the
        // vignettes.
        auto pick = std::make_unique<RenderRunPickerMsg>();
        pick->pickListType = kAllPickLists;
        pick->replyMode = kPickReplyToUI;
        table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kPickerPriority, std::move(pick), KYN_MSG_SITE);
    }
}

bool UIS_Login_SceneStartFromPreloaded(KVUISceneBase* scene, KVUIManager* manager, const char*, int32_t)
{
    if (auto* flash = dynamic_cast<KVUIScaleformScene*>(scene))
    {
        // The scene takes its movie before the start, which works on the same scene object. A
        // scene of another kind skips this and is started all the same.
        flash->TakeOwnMainMovie(manager, kLoginMovie);
    }
    UIS_Login_SceneStart(manager, scene);
    return true;
}

void UIS_Login_SceneEnd(KVUIManager*, KVUISceneBase*)
{
    RemoveUIFrontEndState();
    DestroyLoginScene();
    // Only the pointer is dropped; the scene object itself is not deleted here.
    SceneObject() = nullptr;
}

int32_t UIS_Login_InputHandler(KVUIManager* manager, KVUISceneBase*, const KVUIInputRecord& record, int32_t,
                               int32_t)
{
    KYNInterfaceTable& table = UISceneTable(manager);
    // Without focus the record is answered with 1 and neither Escape nor Enter has an effect.
    if (!UISceneHasInputFocus(table))
    {
        return 1;
    }
    // Escape acts on the press and sends the same kind of message as the movie's commands.
    // HandleCommand has no case for its first letter, so this scene does nothing more with it.
    if (record.kind == kKeyPressed && record.code == kEscape)
    {
        UISceneCommand quit;
        quit.SetCommand("quit");
        table.SendInterfaceMessage(KYN_INTERFACE_UI, &quit, KYN_MSG_SITE);
        return 1;
    }
    // Enter acts on the release, so holding the key down does not repeat the action. It leaves a
    // shown error first and otherwise attempts a login; while a login is pending it does nothing,
    // but still returns 1.
    if (record.kind == kKeyReleased && (record.code == kEnter || record.code == kPadEnter))
    {
        LoginScene* login = GetLoginScene();
        if (login != nullptr && login->IsShowingError())
        {
            InvokeMovie(table, "_root.FeedbackToLogin", u"");
        }
        else if (login != nullptr && !login->IsLoginPending())
        {
            InvokeMovie(table, "_root.AttemptLogin", u"");
        }
        return 1;
    }
    return 0;
}

bool UIS_Login_iSendMessage(KVUIManager* manager, KVUISceneBase*, BaseMessage* message)
{
    if (message == nullptr)
    {
        return true;
    }
    KYNInterfaceTable& table = UISceneTable(manager);
    LoginScene* login = GetLoginScene();
    switch (message->msgID)
    {
    case UISetLoginFeedback::kID:
    {
        const int32_t code = static_cast<UISetLoginFeedback*>(message)->code;
        GetKynLogger().LogF(2, u"Login feedback %d", code);
        OnLoginFeedback(code);
        break;
    }
    case UISetLoginError::kID:
        // From here on Enter leads back from the error instead of attempting a login.
        if (login != nullptr)
            login->SetShowingError(true);
        break;
    case UISetLoginName::kID:
    {
        const char* name = static_cast<UISetLoginName*>(message)->name;
        // A null name becomes empty text, which clears the field; the password below is treated
        // alike.
        InvokeMovie(table, "_root.setLoginName", UTF8ToWString(name != nullptr ? name : ""));
        break;
    }
    case UISetLoginPassword::kID:
    {
        const char* password = static_cast<UISetLoginPassword*>(message)->password;
        std::u16string text = UTF8ToWString(password != nullptr ? password : "");
        InvokeMovie(table, "_root.setLoginPassword", text);
        // The converted copy is wiped once the movie call has been sent.
        WipeLoginText(text);
        break;
    }
    case UIProcessNewLoginFlag::kID:
        InvokeMovie(table, "_root.ProcessNewLoginFlag",
                    static_cast<UIProcessNewLoginFlag*>(message)->remember ? u"true" : u"false");
        break;
    case UISceneCommand::kID:
        HandleCommand(table, login, *static_cast<UISceneCommand*>(message));
        break;
    case UIPickResult::kID:
        if (LoginVignettesScene* vignettes = GetLoginVignettesScene())
        {
            const auto& pick = *static_cast<UIPickResult*>(message);
            // A miss passes null, so the vignettes do not keep an object the pointer has left.
            vignettes->UpdateLastPickedObject(pick.hit ? pick.picked : nullptr);
        }
        break;
    case UIIsLoginScreenActive::kID:
        // The answer is written into the sender's own message; that this handler runs at all is
        // what makes it true.
        static_cast<UIIsLoginScreenActive*>(message)->answer = true;
        break;
    case UIInvokeFlash::kID:
        // Only the movie call that announces the login screen starts the automatic login. The
        // calls this causes, such as the one that fills in the name, have other paths and so do
        // not start it again.
        if (login != nullptr &&
            std::strcmp(static_cast<UIInvokeFlash*>(message)->functionPath, kOnEnterLoginScreen) == 0)
        {
            RunAutomaticLogin(table, *login);
        }
        break;
    default:
        break;
    }
    return true;
}
