#include "kynUIScenes/UIS_TextPopups.h"

#include "kynUIScenes/UISceneGame.h"

#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/KVUIScaleformScene.h"

#include "kyninput/ShowCursorMsg.h"
#include "kynui/UICloseTopScene.h"
#include "kynui/UIMsg14073.h"
#include "kynui/UIMsg14074.h"
#include "kynui/UISceneCommand.h"
#include "kynui/UIShowMessageBoxMsg.h"

namespace
{
constexpr int32_t kFloatyTextSceneId = 19;
constexpr int32_t kGenericPopupSceneId = 9;
// The flashing text's function takes the text and ten more values the movie leaves undefined.
constexpr int kFlashingTextUnusedValues = 10;
constexpr int32_t kKeyReleased = 1;
constexpr uint8_t kEnter = 28;
constexpr uint8_t kPadEnter = 156;
constexpr uint8_t kEscape = 1;

// The box the popup shows, between its display and its button.
struct OpenPopup
{
    bool shown = false;
    std::string buttonMessage;
};

OpenPopup& Popup()
{
    static OpenPopup popup;
    return popup;
}

KVUISceneController* Controller(KVUIManager* manager)
{
    return manager != nullptr ? &manager->GetController() : nullptr;
}

void DisplayPopup(KVUIManager* manager, KVUISceneBase* scene, const UIShowMessageBoxMsg& box)
{
    UISceneInvoke(scene, "ShowDialog",
                  {UISceneBool(true), UISceneText(box.text), UISceneText(box.buttonLabel)});
    // A box shown over one whose button would lead on (the lost server's logout) keeps that lead: the
    // player still has to get back to the login screen.
    if (!Popup().shown || !box.buttonMessage.empty())
    {
        Popup().buttonMessage = box.buttonMessage;
    }
    Popup().shown = true;
    // The keys are the box's while it is up, so that Return answers it as its button does and nothing typed
    // reaches the game or a field behind it.
    // Escape closes it from the close stack, as its button does.
    if (KVUISceneController* controller = Controller(manager))
    {
        controller->PushFocus(kGenericPopupSceneId, 0);
        controller->PushEscape(kGenericPopupSceneId);
    }
    // The box needs the mouse; the popup never hides the cursor itself.
    ShowCursorMsg show;
    show.show = true;
    UISceneTable(manager).SendInterfaceMessage(KYN_INTERFACE_INPUT, &show, KYN_MSG_SITE);
}

void ClosePopup(KVUIManager* manager)
{
    if (KVUISceneController* controller = Controller(manager))
    {
        controller->PopFocus(kGenericPopupSceneId);
        controller->PopEscape(kGenericPopupSceneId);
    }
    Popup() = OpenPopup();
}

// The button (or Return): the box goes, then the message the box was shown with, when it names one.
void HidePopup(KVUIManager* manager, KVUISceneBase* scene)
{
    UISceneInvoke(scene, "ShowDialog", {UISceneBool(false), UISceneText(u"")});
    const std::string buttonMessage = Popup().buttonMessage;
    ClosePopup(manager);
    if (!buttonMessage.empty())
    {
        KVUIScaleformScene::SendBuiltInMessage(UISceneTable(manager), buttonMessage, true);
    }
}
} // namespace

bool UIS_FlashingText_iSendMessage(KVUIManager*, KVUISceneBase* scene, BaseMessage* message)
{
    if (message == nullptr || message->msgID != UIMsg14074::kID)
    {
        return true;
    }
    GFxValue args[1 + kFlashingTextUnusedValues];
    args[0] = UISceneText(static_cast<UIMsg14074*>(message)->text);
    if (KVUIScaleformScene* flash = UISceneFlash(scene))
    {
        flash->InvokeFlashArgs("_root.setText", args, 1 + kFlashingTextUnusedValues);
    }
    UISceneInvoke(scene, "_root.Display", {UISceneBool(true)});
    return true;
}

bool UIS_FloatyText_SceneStart(KVUIManager* manager, KVUISceneBase*)
{
    SwitchUISceneInputOff(manager, kFloatyTextSceneId);
    return true;
}

bool UIS_FloatyText_iSendMessage(KVUIManager*, KVUISceneBase* scene, BaseMessage* message)
{
    if (message == nullptr)
    {
        return true;
    }
    if (message->msgID == UIMsg14073::kID)
    {
        UISceneInvoke(scene, "_root.setFloatyText", {UISceneText(static_cast<UIMsg14073*>(message)->text)});
    }
    else if (message->msgID == UISceneCommand::kID &&
             IsUISceneCommand(static_cast<UISceneCommand*>(message)->command, UISceneCommandCode("ftok")))
    {
        UISceneInvoke(scene, "_root.Display", {UISceneBool(false)});
    }
    return true;
}

bool UIS_GenericPopup_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message)
{
    if (message == nullptr)
    {
        return true;
    }
    if (message->msgID == UIShowMessageBoxMsg::kID)
    {
        DisplayPopup(manager, scene, *static_cast<UIShowMessageBoxMsg*>(message));
    }
    else if (message->msgID == UICloseTopScene::kID)
    {
        if (Popup().shown)
        {
            HidePopup(manager, scene);
        }
    }
    else if (message->msgID == UISceneCommand::kID)
    {
        const char* command = static_cast<UISceneCommand*>(message)->command;
        if (!HandleUISceneQuitCommand(command) && IsUISceneCommand(command, UISceneCommandCode("gpok")))
        {
            HidePopup(manager, scene);
        }
        // "gpcn" leaves the dialog to the movie.
    }
    return true;
}

int32_t UIS_GenericPopup_InputHandler(KVUIManager* manager, KVUISceneBase* scene,
                                      const KVUIInputRecord& record, int32_t, int32_t)
{
    if (!Popup().shown)
    {
        return 0;
    }
    // Answered on the release, so that the press that began it is the box's too and no key is left held
    // down for the screen that follows.
    if (record.kind == kKeyReleased && (record.code == kEnter || record.code == kPadEnter))
    {
        HidePopup(manager, scene);
    }
    // The box holds the keys, so the close key reaches the close stack from here: its top (the box, or a
    // window opened over it since) closes.
    else if (record.kind == kKeyReleased && record.code == kEscape)
    {
        if (KVUISceneController* controller = Controller(manager))
        {
            controller->HandleEscape(manager);
        }
    }
    return 1;
}

void UIS_GenericPopup_SceneEnd(KVUIManager* manager, KVUISceneBase*)
{
    ClosePopup(manager);
}
