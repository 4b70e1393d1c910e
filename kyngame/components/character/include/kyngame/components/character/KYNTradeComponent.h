#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/InventoryItem.h"
#include "kynutil/KynLifetime.h"

#include <cstdint>

class GFxValue;
class KYNInterfaceTable;

// The local player's end of a trade with another player: it relays the trade window's requests (invite,
// start, offer, accept, cancel) to the world server and opens, fills and closes that window from the server's
// trade messages, tracking only the acceptances that decide when the window closes.
class KYNTradeComponent : public KYNComponent
{
public:
    // Null table: the process's.
    explicit KYNTradeComponent(KYNInterfaceTable* table = nullptr);
    ~KYNTradeComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    void Startup(KYNGameObject* owner) override;
    void Shutdown() override;

    void EndTrade();
    void CloseUI() const;

    // The trade window's six handlers.
    void TradeCancel(const GFxValue& arguments);
    void TradeAccept(const GFxValue& arguments);
    void RequestTrade(const GFxValue& arguments);
    void StartTrade(const GFxValue& arguments);
    void SetTradeItems(const GFxValue& arguments);
    void SetTradeConfirm(const GFxValue& arguments);

    bool IsInTrade() const { return mInTrade; }
    KYNOBJID GetRequestor() const { return mRequestor; }

    // A signed decimal as the window gives item ids: leading white space and one sign, up to the first
    // character that is no digit; no digits give 0, and a value past the range stops at its end.
    static int64_t ParseItemID(const char* text);
    // A window's currency: truncated toward zero, held at the 64-bit range; not a number gives 0.
    static int64_t CurrencyOf(double value);

    // The liveness its UI delegates carry: a registration the UI still holds after the component is gone is
    // never called.
    const KynLifetime& GetUILifetime() const { return mUILifetime; }

private:
    KynLifetime mUILifetime;
    void SendToServer(GameMessageBase& message) const;
    void Accept();

    KYNInterfaceTable* mTable = nullptr;
    bool mInTrade = false;
    bool mLocalAccepted = false;
    bool mPartnerAccepted = false;
    KYNOBJID mRequestor = 0;
    TMapItem mOfferedItems;
};
