/*
 * Packs the arguments of a UI service into a GFxValue and hands them, under the service's name, to
 * the UI interface of a table. The chat and tooltip helpers go through SendService, whose message
 * lives on the stack; PostService gives a heap message away to the table together with a priority.
 */
#include "BBBUIMessages.h"

#include "client/KYNTranslator.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIChatLine.h"
#include "kynui/UISendMessage.h"
#include "kynutil/GFxValue.h"

#include <memory>

namespace BBBUI
{
std::u16string Localize(const char16_t* key)
{
    const char16_t* phrase = GetKYNTranslator().TranslateWithParams(key, nullptr, nullptr);
    // A null phrase falls back to the key, which is then copied into the string, so the key itself
    // must not be null.
    return phrase != nullptr ? phrase : key;
}

void SendChat(KYNInterfaceTable& table, const std::u16string& text)
{
    GFxValue chat = ChatLineArgs(text);
    SendService(table, "SendChat", chat);
}

void SendTooltip(KYNInterfaceTable& table, const std::u16string& text, double milliseconds)
{
    GFxValue tooltip;
    tooltip.GetOrCreateMember("strDialogText").SetStringW(text.c_str());
    tooltip.GetOrCreateMember("iTime").SetNumber(milliseconds);
    tooltip.GetOrCreateMember("bShow").SetBoolean(true);
    SendService(table, "ToggleTooltip", tooltip);
}

void HideTooltip(KYNInterfaceTable& table)
{
    // Hiding calls the same service as showing, with bShow telling the two apart.
    GFxValue tooltip;
    tooltip.GetOrCreateMember("strDialogText").SetStringW(u"");
    tooltip.GetOrCreateMember("iTime").SetNumber(0.0);
    tooltip.GetOrCreateMember("bShow").SetBoolean(false);
    SendService(table, "ToggleTooltip", tooltip);
}

void SendService(KYNInterfaceTable& table, const char* name, const GFxValue& args)
{
    UISendMessage message;
    message.FromServiceName(name);
    message.args = args;
    // The message is a local and ends with this call, so a receiver must not keep its address.
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &message, KYN_MSG_SITE);
}

void PostService(KYNInterfaceTable& table, float priority, const char* name, const GFxValue& args)
{
    auto message = std::make_unique<UISendMessage>();
    message->FromServiceName(name);
    message->args = args;
    table.PostInterfaceMessage(KYN_INTERFACE_UI, priority, std::move(message), KYN_MSG_SITE);
}
} // namespace BBBUI
