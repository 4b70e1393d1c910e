#include "kynnetclient/KynChatLine.h"

#include "client/UISendMessage.h"
#include "kyninterface/KYNInterfaceTable.h"

void KynChatLine::Show(KYNInterfaceTable& table, const std::u16string& text, int32_t channel)
{
    UISendMessage chat;
    chat.name.SetString("SendChat");
    chat.parameters.GetOrCreateMember("chatChannel").SetNumber(static_cast<double>(channel));
    chat.parameters.GetOrCreateMember("chatVal").SetStringW(text.c_str());
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &chat, KYN_MSG_SITE);
}
