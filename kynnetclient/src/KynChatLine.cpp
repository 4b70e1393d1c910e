/*
 * Shows one line of text in the chat by sending the UI a SendChat message for the given channel.
 */
#include "kynnetclient/KynChatLine.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIChatLine.h"
#include "kynui/UISendMessage.h"

void KynChatLine::Show(KYNInterfaceTable& table, const std::u16string& text, int32_t channel)
{
    UISendMessage chat("SendChat");
    FillChatLine(chat, text, channel);
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &chat, KYN_MSG_SITE);
}
