#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/KYNBehavior.h"

// The modular-building skill: drops what the caster holds in its "Extra_1" slot, a module or a whole model,
// or picks up the target when the slot is empty.
class ModularBuildBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 51;
    // The client states in which nothing may be picked up: a model in the first, a module in the second.
    static constexpr int32_t kNoModelPickupState = 10;
    static constexpr int32_t kNoModulePickupState = 11;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // 1 also when there is nothing to do; 0 when a pick-up is refused in the client's state.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;

    // The casting client tells the server of drops, placements and deletions; a client replaying another's
    // cast keeps them local (replaying clear).
    int32_t dropModule(KYNOBJID casterID, KYNOBJID moduleID, bool replaying = false);
    int32_t pickupModule(KYNOBJID casterID, KYNOBJID moduleID);
    int32_t dropModel(KYNOBJID casterID, bool replaying = false);
    int32_t pickupModel(KYNOBJID casterID, KYNOBJID modelID, bool replaying = false);
};
