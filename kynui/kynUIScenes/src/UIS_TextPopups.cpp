#include "kynUIScenes/UIS_TextPopups.h"

#include "kynUIScenes/UISceneGame.h"

#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/KVUIScaleformScene.h"

#include "kyninput/ShowCursorMsg.h"
#include "kynui/UIMsg14073.h"
#include "kynui/UIMsg14074.h"
#include "kynui/UISceneCommand.h"
#include "kynui/UIShowMessageBoxMsg.h"

namespace
{
constexpr int32_t kFloatyTextSceneId = 19;
// The flashing text's function takes the text and ten more values the movie leaves undefined.
constexpr int kFlashingTextUnusedValues = 10;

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

// The box takes neither the keyboard focus nor a place on the close stack: the game goes on behind it, and
// only its button (the movie's "gpok") closes it.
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
    // The box needs the mouse; the popup never hides the cursor itself.
    ShowCursorMsg show;
    show.show = true;
    UISceneTable(manager).SendInterfaceMessage(KYN_INTERFACE_INPUT, &show, KYN_MSG_SITE);
}

// The button: the box goes, then the message the box was shown with, when it names one.
void HidePopup(KVUIManager* manager, KVUISceneBase* scene)
{
    UISceneInvoke(scene, "ShowDialog", {UISceneBool(false), UISceneText(u"")});
    const std::string buttonMessage = Popup().buttonMessage;
    Popup() = OpenPopup();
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
