#include "kynnetclient/KynChatLine.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UISendMessage.h"

void KynChatLine::Show(KYNInterfaceTable& table, const std::u16string& text, int32_t channel)
{
    UISendMessage chat;
    chat.name.SetString("SendChat");
    chat.args.GetOrCreateMember("chatChannel").SetNumber(static_cast<double>(channel));
    chat.args.GetOrCreateMember("chatVal").SetStringW(text.c_str());
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &chat, KYN_MSG_SITE);
}
