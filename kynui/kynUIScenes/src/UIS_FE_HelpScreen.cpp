#include "kynUIScenes/UIS_FE_HelpScreen.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIHelpScreenClosed.h"
#include "kynui/UISceneCommand.h"

bool UIS_FE_HelpScreen_iSendMessage(KVUIManager* manager, KVUISceneBase*, BaseMessage* message)
{
    if (message == nullptr || message->msgID != UISceneCommand::kID)
    {
        return true;
    }
    const char* command = static_cast<UISceneCommand*>(message)->command;
    if (HandleUISceneQuitCommand(command))
    {
        return true;
    }
    if (IsUISceneCommand(command, UISceneCommandCode("cchc")))
    {
        UIHelpScreenClosed closed;
        UISceneTable(manager).SendInterfaceMessage(KYN_INTERFACE_UI, &closed, KYN_MSG_SITE);
    }
    return true;
}

bool UIS_FE_HelpScreen_Backdrop_SceneStart(KVUIManager*, KVUISceneBase*)
{
    PushUIFrontEndState();
    return true;
}

void UIS_FE_HelpScreen_Backdrop_SceneEnd(KVUIManager*, KVUISceneBase*)
{
    // The start's entry goes with the backdrop: each creation queues it anew, and the state on top feeds the
    // chat's slash commands.
    RemoveUIFrontEndState();
}
