#include "kyncamera/CameraChatLine.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UISendMessage.h"

void CameraChatLine::Show(KYNInterfaceTable& table, const std::u16string& text, double channel)
{
    UISendMessage chat;
    chat.name.SetString("SendChat");
    chat.args.GetOrCreateMember("chatChannel").SetNumber(channel);
    chat.args.GetOrCreateMember("chatVal").SetStringW(text.c_str());
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &chat, KYN_MSG_SITE);
}
