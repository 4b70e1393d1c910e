/*
 * Wraps UI traffic in messages built on the stack and sends each through the caller's table to the
 * UI interface. No state is kept between calls, and the result of a send is dropped, so a caller
 * doesn't learn whether the UI took it.
 */
#include "kyngame/components/shared/ComponentUI.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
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

void ChangeComponentUIHandlers(KYNInterfaceTable& table, const std::pair<const char*, UIDelegate>* handlers,
                               size_t count, bool add)
{
    for (size_t i = 0; i < count; ++i)
    {
        // Adding and removing build their message from the same name and delegate, so one row
        // array serves both.
        const auto& [name, delegate] = handlers[i];
        if (add)
        {
            UIAddMessageHandlerMsg message(name, delegate);
            table.SendInterfaceMessage(KYN_INTERFACE_UI, &message, KYN_MSG_SITE);
        }
        else
        {
            UIRemoveMessageHandlerMsg message(name, delegate);
            table.SendInterfaceMessage(KYN_INTERFACE_UI, &message, KYN_MSG_SITE);
        }
    }
}
