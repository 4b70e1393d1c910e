/*
 * Gives components typed reading of the members of a GFx argument object and one route for their
 * messages to game objects, the UI and the chat. The readers turn a missing or wrongly typed
 * member into a neutral value, so a caller needs no checks before asking. The senders take their
 * interface table from Table(), which works it out from the constructor's table and the current
 * owner on each call.
 */
#include "kyngame/components/building/PropertyComponentBase.h"

#include "client/KYNTranslator.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentUI.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIChatLine.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWallClock.h"

#include <cmath>
#include <memory>
#include <utility>

PropertyComponentBase::PropertyComponentBase(int32_t componentID, KYNInterfaceTable* table,
                                             KYNTranslator* translator)
    : KYNComponent(componentID), mTable(table), mTranslator(translator), mNow(&GetCurrentTime64)
{
}

bool PropertyComponentBase::FlagOf(const GFxValue& args, const char* name)
{
    const GFxValue* value = args.FindMember(name);
    // The type is tested before GetBool() runs, so a number can serve as a flag while a string or
    // an object reads as false.
    return value != nullptr &&
           (value->GetType() == GFxValue::VT_Boolean || value->GetType() == GFxValue::VT_Number) &&
           value->GetBool();
}

double PropertyComponentBase::NumberOf(const GFxValue& args, const char* name)
{
    const GFxValue* value = args.FindMember(name);
    return value != nullptr && value->GetType() == GFxValue::VT_Number ? value->GetNumber() : 0.0;
}

int32_t PropertyComponentBase::IntOf(const GFxValue& args, const char* name)
{
    const double number = NumberOf(args, name);
    // Converting NaN or an out-of-range double to int32_t is undefined in C++, so those values
    // become 0 before the cast. The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    if (!std::isfinite(number) || number < -2147483648.0 || number > 2147483647.0)
    {
        return 0;
    }
    return static_cast<int32_t>(number);
}

std::u16string PropertyComponentBase::TextOf(const GFxValue& args, const char* name)
{
    const GFxValue* value = args.FindMember(name);
    if (value == nullptr)
    {
        return {};
    }
    if (value->GetType() == GFxValue::VT_StringW)
    {
        return value->GetStringW();
    }
    // Narrow text is converted from UTF-8; a number, a boolean or another type gives an empty
    // string and is not formatted.
    return value->GetType() == GFxValue::VT_String ? UTF8ToWString(value->GetString()) : std::u16string();
}

KYNInterfaceTable& PropertyComponentBase::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

KYNTranslator& PropertyComponentBase::Translator() const
{
    return mTranslator != nullptr ? *mTranslator : GetKYNTranslator();
}

KYNOBJID PropertyComponentBase::OwnID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

KYNOBJID PropertyComponentBase::LocalCharacter() const
{
    KYNMsg5004 local;
    // The send's result is ignored: if nothing fills in the answer, the caller gets the id the
    // message was constructed with.
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

bool PropertyComponentBase::ToObject(KYNOBJID objectID, GameMessageBase& message) const
{
    BorrowedMessageWrapper wrapper(objectID, message);
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

void PropertyComponentBase::SendUI(const char* name, GFxValue&& args) const
{
    SendComponentUIMessage(Table(), name, std::move(args));
}

void PropertyComponentBase::SendChatLine(int32_t channel, const std::u16string& text) const
{
    GFxValue args = ChatLineArgs(text, channel);
    SendUI("SendChat", std::move(args));
}

bool PropertyComponentBase::AddHandler(const char* name, const UIDelegate& handler) const
{
    UIAddMessageHandlerMsg add(name, handler);
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &add, KYN_MSG_SITE);
    // Success is read from the message after the send, not from the send's return value.
    return add.result;
}

void PropertyComponentBase::RemoveHandler(const char* name, const UIDelegate& handler,
                                          bool fromItsOwnCall) const
{
    // The posted message outlives this call and is therefore handed over on the heap; the
    // immediate one below can stay on the stack.
    if (fromItsOwnCall)
    {
        // The UI is inside this handler's call: the removal waits for its next run.
        Table().PostInterfaceMessage(
            KYN_INTERFACE_UI, 1.0f, std::make_unique<UIRemoveMessageHandlerMsg>(name, handler), KYN_MSG_SITE);
        return;
    }
    UIRemoveMessageHandlerMsg remove(name, handler);
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &remove, KYN_MSG_SITE);
}
