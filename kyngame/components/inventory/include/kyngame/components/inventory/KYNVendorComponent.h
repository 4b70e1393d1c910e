#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "gamemessages/InventoryItem.h"
#include "kynutil/KynLifetime.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class ConductArea;
class GFxValue;
class KYNInterfaceTable;
class KYNTranslator;
class PePhantomBase;

// The client side of a shop-keeper. When the server opens a vendor interaction for the local player and sends
// the stock, it opens the UI's vendor window (one in the whole client), wires its buy, sell and close actions to
// the server, frames the vendor with a short cinematic and fades out the bystanders around it while the window
// is open. It beckons the local player walking into its conduct radius, plays the transactions' animations and
// tooltips, shows its icon above its head and on the minimap, and checks its use preconditions.
class KYNVendorComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 16;
    static constexpr float kPickPriority = 0.6f;
    static constexpr int32_t kPickTypeVendor = 3;
    static constexpr int32_t kVendorIcon = 66;
    static constexpr int32_t kMinimapObjType = 3;
    static constexpr uint32_t kHidingGroup = 0;

    // Null table and translator: the owner's and the process's.
    explicit KYNVendorComponent(int32_t componentID, KYNInterfaceTable* table = nullptr,
                                KYNTranslator* translator = nullptr);
    ~KYNVendorComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool) override { return false; }
    void PrepareConfigData(KynNameValue&) override {}
    bool LoadConfigData(const KynNameValue&) override { return false; }
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t, float) override {}
    void Shutdown() override;
    float GetBaseFloat() override { return kPickPriority; }

    bool msgProximityUpdate(GameMessageBase& message);
    bool msgCollisionPhantom(GameMessageBase& message);
    bool msgOffCollisionPhantom(GameMessageBase& message);
    bool msgCheckUseRequirements(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);
    bool msgQMAttributesPush(GameMessageBase& message);
    bool msgQMAttributesPull(GameMessageBase& message);
    bool msgQMControlsPull(GameMessageBase& message);

    // The window's actions, called by the UI.
    void PlayerBuyItem(const GFxValue& args);
    void PlayerSellItem(const GFxValue& args);
    void CloseVendor(const GFxValue& args);
    void GetVendorItems(const GFxValue& args, GFxValue& result);

    void OpenVendorWindow();
    void CloseVendorWindow();

    // The vendor whose window is open in this client; 0 for none.
    static KYNOBJID GetOpenVendorID();

    const TMapItem& GetItems() const { return mItems; }
    bool IsActive() const { return mActive; }
    bool UsesConductRadius() const { return mUsesConductRadius; }
    float GetConductRadius() const { return mConductRadius; }
    const std::u16string& GetCinematicPath() const { return mCinematicPath; }
    const PePhantomBase* GetHidingPhantom() const;
    const std::set<KYNOBJID>& GetHiddenObjects() const;

private:
    KYNInterfaceTable& Table() const;
    KYNTranslator& Translator() const;
    KYNOBJID OwnID() const;
    KYNOBJID LocalCharacter() const;
    // The object the local character interacts with.
    KYNOBJID InteractionObject(KYNOBJID character) const;
    bool ToObject(KYNOBJID objectID, GameMessageBase& message) const;
    void ToSelf(GameMessageBase& message);
    void PlayAnimation(const char16_t* name);
    void ShowTooltip(const char16_t* key, int32_t time);
    void VendorStatusUpdate(const TMapItem& inventory);
    void HandleWindowOpen();
    void SendWindowToggle(bool active);
    void ChangeWindowRegistrations(bool add);

    KYNInterfaceTable* mTable;
    KYNTranslator* mTranslator;
    TMapItem mItems;
    bool mActive = false;
    bool mUsesConductRadius = true;
    float mConductRadius = 20.0f;
    std::u16string mCinematicPath;
    // The cylinder around the vendor and the bystanders it hides while the window is open.
    std::unique_ptr<ConductArea> mArea;
    // The window's actions do nothing once the vendor is gone.
    KynLifetime mLife;
};
