/*
 * Wraps one text and its channel in a chat message on the stack and sends that to the UI
 * interface.
 */
#include "kyncamera/CameraChatLine.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIChatLine.h"
#include "kynui/UISendMessage.h"

void CameraChatLine::Show(KYNInterfaceTable& table, const std::u16string& text, double channel)
{
    UISendMessage chat("SendChat");
    FillChatLine(chat, text, channel);
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &chat, KYN_MSG_SITE);
}
