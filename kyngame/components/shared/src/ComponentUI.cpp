#include "kyngame/components/shared/ComponentUI.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UISendMessage.h"
#include "kynutil/GFxValue.h"

#include <utility>

void SendComponentUIMessage(KYNInterfaceTable& table, const char* name, GFxValue&& args)
{
    UISendMessage send;
    send.name.SetString(name);
    send.args = std::move(args);
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &send, KYN_MSG_SITE);
}
