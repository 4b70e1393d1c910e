#pragma once

#include "kyngame/components/building/PropertyComponentBase.h"

#include <cstdint>
#include <string>

// Where a player rents the property he stands in: when the server opens the vendor, the rental window shows
// the property's address, description, period, cost, the player's coins and the achievement the property
// asks for (one vendor window in the client); the player's confirmation goes to the server as a purchase and
// the server's answer comes back as a tooltip. The record comes from the property component of the same
// object; while it is missing the window waits and asks again every few seconds.
class KYNPropertyVendorComponent : public PropertyComponentBase
{
public:
    static constexpr int32_t kComponentType = 65;
    static constexpr float kPickPriority = 0.76f;
    static constexpr int32_t kPickType = 21;
    static constexpr int32_t kCompletedMission = 8;
    static constexpr uint32_t kRetryMs = 3000;
    static constexpr int32_t kTooltipMs = 10000;

    // Null table and translator: the owner's and the process's.
    explicit KYNPropertyVendorComponent(int32_t componentID, KYNInterfaceTable* table = nullptr,
                                        KYNTranslator* translator = nullptr);
    ~KYNPropertyVendorComponent() override;

    bool LoadDataFromTemplate(bool) override { return false; }
    void PrepareConfigData(KynNameValue&) override {}
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream&, bool) override {}
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    float GetBaseFloat() override { return kPickPriority; }

    bool msgGetConfigData(GameMessageBase& message);
    bool msgOpenPropertyVendor(GameMessageBase& message);
    bool msgPropertyRentalResponse(GameMessageBase& message);
    bool msgGetPriorityPickListType(GameMessageBase& message);
    bool msgQMAttributesPush(GameMessageBase& message);
    bool msgQMAttributesPull(GameMessageBase& message);
    bool msgQMControlsPull(GameMessageBase& message);

    // The window's confirmation, called by the UI.
    void PropertyRentalConfirmed(const GFxValue& args);

    // The vendor whose window is open in this client; 0 for none.
    static KYNOBJID GetOpenVendorID();
    // The mission an achievement index asks for (0 for none; an index outside 0 to 10 asks for none).
    static int32_t AchievementMission(int32_t index);

    bool IsWaitingForData() const { return mWaiting; }
    int32_t GetMapID() const { return mMapID; }
    uint32_t GetCloneID() const { return mCloneID; }

private:
    void OpenUI();
    void CloseUI();
    bool MissionCompleted(KYNOBJID player, int32_t mission) const;

    std::u16string mPropertyName;
    uint32_t mRequiredMission = 0;
    int32_t mMapID = 0;
    uint32_t mCloneID = 0;
    bool mWaiting = false;
    uint32_t mQueriedMs = 0;
    uint32_t mNowMs = 0;
};
