/*
 * Connects the trade window to the server's trade messages. UI callbacks, hooked up in Startup and
 * withdrawn in Shutdown, become Client messages that leave through SendToServer; Server messages
 * arrive in iSendMessage, change the trade state and, where the window must show something, go on
 * to the UI through SocialUI. The two accept flags, the in-trade flag and the offered items are
 * shared by both directions. EndTrade is the one place that resets them together after startup,
 * whichever side finishes the trade.
 */
#include "kyngame/components/character/KYNTradeComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/character/InventoryItemDetails.h"
#include "kyngame/components/character/SocialUI.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/ClientTradeAccept.h"
#include "gamemessages/ClientTradeCancel.h"
#include "gamemessages/ClientTradeReply.h"
#include "gamemessages/ClientTradeRequest.h"
#include "gamemessages/ClientTradeUpdate.h"
#include "gamemessages/GameMessageGFx.h"
#include "gamemessages/MessageBoxRespond.h"
#include "gamemessages/ServerTradeAccept.h"
#include "gamemessages/ServerTradeCancel.h"
#include "gamemessages/ServerTradeFinalReply.h"
#include "gamemessages/ServerTradeInitialReply.h"
#include "gamemessages/ServerTradeInvite.h"
#include "gamemessages/ServerTradeUpdate.h"
#include "kynutil/GFxValue.h"

#include <cmath>
#include <limits>

namespace
{
// Startup and Shutdown both build their list here, so the names and delegates withdrawn match
// those added. A new UI callback needs an entry in this list only.
SocialUI::Handlers HandlersOf(KYNTradeComponent* component)
{
    using K = KYNTradeComponent;
    return {{"TradeCancel", UIDelegate(component, &K::TradeCancel, component->GetUILifetime())},
            {"TradeAccept", UIDelegate(component, &K::TradeAccept, component->GetUILifetime())},
            {"RequestTrade", UIDelegate(component, &K::RequestTrade, component->GetUILifetime())},
            {"StartTrade", UIDelegate(component, &K::StartTrade, component->GetUILifetime())},
            {"SetTradeItems", UIDelegate(component, &K::SetTradeItems, component->GetUILifetime())},
            {"SetTradeConfirm", UIDelegate(component, &K::SetTradeConfirm, component->GetUILifetime())}};
}
} // namespace

KYNTradeComponent::KYNTradeComponent(KYNInterfaceTable* table) : mTable(table) {}

KYNTradeComponent::~KYNTradeComponent() = default;

void KYNTradeComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    mInTrade = false;
    mLocalAccepted = false;
    mPartnerAccepted = false;
    mOfferedItems.clear();
    // The prototypes are static so that the pointers handed to RegisterMessage stay valid after
    // Startup returns.
    static const ServerTradeInvite invite;
    static const ServerTradeInitialReply initialReply;
    static const ServerTradeFinalReply finalReply;
    static const ServerTradeAccept accept;
    static const ServerTradeCancel cancel;
    static const ServerTradeUpdate update;
    static const MessageBoxRespond box;
    for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
             &invite, &initialReply, &finalReply, &accept, &cancel, &update, &box})
    {
        // No handler method is given: these messages are dealt with in the switch of iSendMessage.
        // A message added to this list therefore needs a case there too.
        RegisterMessage(prototype, nullptr);
    }
    SocialUI::AddHandlers(mTable, HandlersOf(this));
}

void KYNTradeComponent::Shutdown()
{
    // The test must come before EndTrade, which clears mInTrade. The server is told of the cancel
    // only when a trade was really under way.
    if (mInTrade)
    {
        EndTrade();
        ClientTradeCancel cancel;
        SendToServer(cancel);
    }
    SocialUI::PostRemoveHandlers(mTable, HandlersOf(this));
    KYNComponent::Shutdown();
}

// Without an owner the message is dropped silently, so callers need no check of their own.
void KYNTradeComponent::SendToServer(GameMessageBase& message) const
{
    // Their routing sends them to the server only.
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(message);
    }
}

// Resets local state and hides the window but sends nothing; a caller whose server must hear of
// the end sends its own message. mRequestor is left alone. Calling it with no trade open just
// hides the window again.
void KYNTradeComponent::EndTrade()
{
    mInTrade = false;
    mLocalAccepted = false;
    mPartnerAccepted = false;
    mOfferedItems.clear();
    CloseUI();
}

void KYNTradeComponent::CloseUI() const
{
    GFxValue args;
    args.GetOrCreateMember("visible").SetBoolean(false);
    SocialUI::Send(mTable, "ToggleTrade", std::move(args));
}

// Reads an optional run of white space, a sign and decimal digits, and stops at the first other
// character: "12ab" gives 12, while null or text without leading digits gives 0. Values out of
// range stick at the nearest int64_t limit instead of wrapping.
int64_t KYNTradeComponent::ParseItemID(const char* text)
{
    if (text == nullptr)
    {
        return 0;
    }
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
    {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
    {
        ++text;
    }
    uint64_t magnitude = 0;
    // The negative range reaches one further than the positive one, so the limit depends on the
    // sign.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        const uint64_t digit = static_cast<uint64_t>(*text - '0');
        // The test is made before multiplying, so the product cannot overflow. With the positive
        // limit and 922337203685477580 read so far, a 7 still fits exactly, but an 8 makes the
        // bound 922337203685477579 and the result becomes the limit. Further digits keep it there.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    // Negating as unsigned lets the magnitude 2^63 become the smallest int64_t, which a signed
    // negation could not reach from a positive value.
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// Drops the fraction towards zero, so 12.9 gives 12 and -12.9 gives -12. NaN becomes 0, and
// infinities and oversized values take the nearest limit, because casting a double outside the
// int64_t range is undefined.
int64_t KYNTradeComponent::CurrencyOf(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    const double truncated = std::trunc(value);
    // As a double this constant rounds up to 2^63, the first value that does not fit, hence >= and
    // not >.
    if (truncated >= 9223372036854775807.0)
    {
        return std::numeric_limits<int64_t>::max();
    }
    if (truncated <= -9223372036854775808.0)
    {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(truncated);
}

// Both UI confirmations come through here. If the partner has already accepted, this is the second
// acceptance and the trade ends locally; the accept message is sent in either case, since the
// server has to learn of it.
void KYNTradeComponent::Accept()
{
    mLocalAccepted = true;
    if (mPartnerAccepted)
    {
        EndTrade();
    }
    ClientTradeAccept accept;
    SendToServer(accept);
}

void KYNTradeComponent::TradeAccept(const GFxValue&)
{
    Accept();
}

void KYNTradeComponent::SetTradeConfirm(const GFxValue&)
{
    Accept();
}

void KYNTradeComponent::TradeCancel(const GFxValue&)
{
    EndTrade();
    ClientTradeCancel cancel;
    SendToServer(cancel);
}

void KYNTradeComponent::RequestTrade(const GFxValue& arguments)
{
    const GFxValue* to = arguments.FindMember("toID");
    // The id must come as a string; with any other type, or none, no request is sent.
    if (to == nullptr || to->GetType() != GFxValue::VT_String)
    {
        return;
    }
    ClientTradeRequest request;
    request.i64Invitee = GameMessageGFx::ObjectIDFromGFx(to);
    request.bNeedInvitePopUp = true;
    SendToServer(request);
}

// Answers the player whose id the last ServerTradeInvite left in mRequestor. Unlike RequestTrade
// it asks for no invitation popup.
void KYNTradeComponent::StartTrade(const GFxValue&)
{
    ClientTradeRequest request;
    request.i64Invitee = mRequestor;
    request.bNeedInvitePopUp = false;
    SendToServer(request);
}

// Each call replaces the whole offer and sends it in full, not as a difference. A missing or
// non-array "items" therefore offers no items.
void KYNTradeComponent::SetTradeItems(const GFxValue& arguments)
{
    mOfferedItems.clear();
    const GFxValue* items = arguments.FindMember("items");
    for (uint32_t p = 0; items != nullptr && items->GetType() == GFxValue::VT_Array && p < items->GetSize();
         ++p)
    {
        // Ids arrive as text because a double holds whole numbers exactly only up to 2^53, fewer
        // than a 64-bit id can need.
        const GFxValue* id = items->GetElement(p)->FindMember("id");
        InventoryItem item;
        item.id = static_cast<KYNOBJID>(
            id != nullptr && id->GetType() == GFxValue::VT_String ? ParseItemID(id->GetString()) : 0);
        item.count = 1;
        // The slot is the item's place in the UI's list, counted from 0: the third entry gets slot
        // 2.
        item.slot = static_cast<uint16_t>(p);
        mOfferedItems.emplace(item.id, item);
    }
    const GFxValue* currency = arguments.FindMember("currency");
    ClientTradeUpdate update;
    update.i64Currency = currency != nullptr && currency->GetType() == GFxValue::VT_Number
                             ? CurrencyOf(currency->GetNumber())
                             : 0;
    update.inventoryMap = mOfferedItems;
    SendToServer(update);
}

// The message id decides which concrete type each case casts to. Handled cases return true;
// everything else goes to the base class.
bool KYNTradeComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case ServerTradeInvite::kID:
    {
        const auto& invite = static_cast<ServerTradeInvite&>(message);
        // Kept for StartTrade, which gets no id from the UI.
        mRequestor = invite.i64Requestor;
        GFxValue args;
        args.GetOrCreateMember("trader").SetStringW(invite.wsName.c_str());
        args.GetOrCreateMember("invite").SetBoolean(invite.bNeedInvitePopUp);
        SocialUI::Send(mTable, "ToggleTrade", std::move(args));
        return true;
    }
    case MessageBoxRespond::kID:
    {
        const auto& box = static_cast<MessageBoxRespond&>(message);
        if (box.identifier == u"Trade_Invite")
        {
            // Button 1 accepts the invitation; any other button declines it. The reply goes to the
            // server both ways.
            mInTrade = box.iButton == 1;
            ClientTradeReply reply;
            reply.wsName = GetOwner() != nullptr ? GetOwner()->GetName() : std::u16string();
            reply.bResult = mInTrade;
            SendToServer(reply);
        }
        return true;
    }
    case ServerTradeInitialReply::kID:
        // INVITESENT leaves the state as it is; every other result means that no trade follows.
        if (static_cast<ServerTradeInitialReply&>(message).resultType != TradeInitialResult::INVITESENT)
        {
            mInTrade = false;
        }
        return true;
    case ServerTradeFinalReply::kID:
        if (!static_cast<ServerTradeFinalReply&>(message).bResult)
        {
            EndTrade();
        }
        return true;
    case ServerTradeUpdate::kID:
    {
        const auto& update = static_cast<ServerTradeUpdate&>(message);
        // The player agreed to the earlier offer, so a changed one needs a fresh acceptance.
        mLocalAccepted = false;
        GFxValue args;
        // Sent as text so that large amounts keep all their digits in the UI.
        args.GetOrCreateMember("currency").SetInt64AsString(update.i64Currency);
        // This reference points into args, so the items must be filled in before args is moved
        // into Send.
        GFxValue& items = args.GetOrCreateMember("items");
        items.SetArray();
        uint32_t position = 0;
        for (const auto& [id, item] : update.inventoryMap)
        {
            GFxValue& element = items.GetOrCreateElement(position++);
            element.GetOrCreateMember("isEquipped").SetBoolean(false);
            element.GetOrCreateMember("type").SetNumber(0);
            InventoryItemDetails::Write(item, element);
        }
        SocialUI::Send(mTable, "SetTradeItems", std::move(args));
        return true;
    }
    case ServerTradeAccept::kID:
        // Counterpart of Accept: whichever acceptance comes second ends the trade.
        mPartnerAccepted = true;
        if (mLocalAccepted)
        {
            EndTrade();
        }
        return true;
    case ServerTradeCancel::kID:
        // The server already knows, so no ClientTradeCancel goes back.
        EndTrade();
        return true;
    default:
        return KYNComponent::iSendMessage(message);
    }
}
