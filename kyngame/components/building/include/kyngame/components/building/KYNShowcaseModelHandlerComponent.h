#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <vector>

class KYNInterfaceTable;

// A character that takes the player's showcase model (the item of template 6662) for its mission and asks
// each display pedestal in its groups to show it.
class KYNShowcaseModelHandlerComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 62;
    static constexpr int32_t kShowcaseTemplate = 6662;

    // Null table: the owner's.
    explicit KYNShowcaseModelHandlerComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);

    bool LoadDataFromTemplate(bool) override { return false; }
    bool LoadConfigData(const KynNameValue&) override { return false; }
    void Unserialize(BitStream&, bool) override {}
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t, float) override {}

    // The first mission of the list whose MissionTasks row targets the showcase template; -1 for none.
    void GetShowcaseMissionIDFromIDVector(const std::vector<int32_t>& missions);
    bool onUseItemOnClient(GameMessageBase& message);

    int32_t GetShowcaseMission() const { return mShowcaseMission; }

private:
    KYNInterfaceTable& Table() const;
    bool ShowcaseMissionActive(KYNOBJID player);

    KYNInterfaceTable* mTable;
    int32_t mShowcaseMission = -1;
    bool mMissionsLookedUp = false;
};
