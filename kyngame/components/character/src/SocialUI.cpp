/*
 * Packs game-side text and requests into UI messages and reads the UI's arguments back. Chat
 * lines, notices and message boxes all become named arguments that leave through Send, where the
 * name picks the UI's action. A name request goes out as a chat server request instead, and only a
 * refused name returns to the UI as a notice. AddHandlers and PostRemoveHandlers walk the same
 * kind of name and delegate list, so a list that was added has to be kept for its removal.
 */
#include "kyngame/components/character/SocialUI.h"

#include "client/KYNTranslator.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIChatLine.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UISendMessage.h"

#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"

#include <string>

namespace
{
constexpr float kRemoveHandlerPriority = 1.0f;
} // namespace

namespace SocialUI
{
void Send(KYNInterfaceTable* table, const char* name, GFxValue&& args)
{
    UISendMessage send;
    send.name.SetString(name);
    send.args = std::move(args);
    TableOrProcess(table).SendInterfaceMessage(KYN_INTERFACE_UI, &send, KYN_MSG_SITE);
}

void SendChatLine(KYNInterfaceTable* table, const std::u16string& text)
{
    GFxValue args = ChatLineArgs(text);
    Send(table, "SendChat", std::move(args));
}

// Takes the text by value because it may be shortened in place. The limit counts char16_t units,
// and a text of exactly kNoticeLength stays whole.
void SendNoticeText(KYNInterfaceTable* table, std::u16string text)
{
    if (text.size() > kNoticeLength)
    {
        text.resize(kNoticeLength);
    }
    GFxValue args = ChatLineArgs(text);
    Send(table, "SendChatString_GametoUI", std::move(args));
}

void SendNotice(KYNInterfaceTable* table, const char16_t* key)
{
    const char16_t* localised = GetKYNTranslator().TranslateWithParams(key, nullptr, nullptr);
    // A key without a translation is shown as it stands, so the player still sees something.
    SendNoticeText(table, localised != nullptr ? localised : key);
}

// Tries wide text first, then narrow text read as UTF-8. A missing member and one that is not text
// both give an empty string, so callers cannot tell these apart.
std::u16string TextArgument(const GFxValue& arguments, const char* name)
{
    const GFxValue* value = arguments.FindMember(name);
    if (value == nullptr)
    {
        return {};
    }
    if (const char16_t* wide = value->GetStringW())
    {
        return wide;
    }
    if (const char* narrow = value->GetString())
    {
        return UTF8ToWString(narrow);
    }
    return {};
}

double NumberArgument(const GFxValue& arguments, const char* name)
{
    const GFxValue* value = arguments.FindMember(name);
    // Only a real number counts: a missing member or the text "5" gives 0.0.
    return value != nullptr && value->GetType() == GFxValue::VT_Number ? value->GetNumber() : 0.0;
}

bool SendNameRequest(KYNInterfaceTable* table, ChatServerRequest::PacketID id, const std::u16string& name)
{
    ChatServerRequest request(id);
    // The name is checked before anything goes out, so false means no request was sent and the
    // player has been told.
    if (!request.SetName(name))
    {
        SendNotice(table, u"MSG_GENERIC_INVALID_PLAYER_NAME");
        return false;
    }
    request.Send(table);
    return true;
}

void SendMessageBox(KYNInterfaceTable* table, const std::u16string& text, uint64_t callbackObject,
                    const char16_t* identifier)
{
    GFxValue args;
    args.GetOrCreateMember("text").SetStringW(text.c_str());
    args.GetOrCreateMember("bShow").SetBoolean(true);
    args.GetOrCreateMember("imageID").SetNumber(1);
    // The ID travels as decimal text, which keeps all 64 bits; a double is exact only up to 2^53.
    args.GetOrCreateMember("callbackClient").SetString(std::to_string(callbackObject).c_str());
    args.GetOrCreateMember("strIdentifier").SetStringW(identifier);
    Send(table, "DisplayMessageBox", std::move(args));
}

void AddHandlers(KYNInterfaceTable* table, const Handlers& handlers)
{
    for (const auto& [name, delegate] : handlers)
    {
        UIAddMessageHandlerMsg add(name, delegate);
        TableOrProcess(table).SendInterfaceMessage(KYN_INTERFACE_UI, &add, KYN_MSG_SITE);
    }
}

// Removals are posted, not sent, so each message is allocated on the heap and handed over, where
// AddHandlers can use one on the stack.
void PostRemoveHandlers(KYNInterfaceTable* table, const Handlers& handlers)
{
    for (const auto& [name, delegate] : handlers)
    {
        TableOrProcess(table).PostInterfaceMessage(
            KYN_INTERFACE_UI, kRemoveHandlerPriority,
            std::make_unique<UIRemoveMessageHandlerMsg>(name, delegate), KYN_MSG_SITE);
    }
}
} // namespace SocialUI
