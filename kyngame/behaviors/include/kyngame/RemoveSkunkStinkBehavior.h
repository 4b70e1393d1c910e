#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/KYNBehavior.h"

#include <string>

// Washes the skunk stink off the target, and is the base of the stink behaviours that wash it off first.
// The stink and its neighbours are active skills of the target, switched under fixed ids.
class RemoveSkunkStinkBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 37;
    static constexpr int32_t kStinkSkill = 33;
    static constexpr int32_t kStinkImmunitySkill = 34;
    static constexpr int32_t kImitationStinkSkill = 35;
    static constexpr int32_t kNormalRunSpeed = 500;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // 0 when the target does not stink.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;

    static bool IsCharacter(KYNOBJID objectID);
    static bool IsSkillOn(KYNOBJID objectID, int32_t skillID);
    static void ToggleSkill(KYNOBJID objectID, int32_t skillID, bool on);
    // Switches a condition off and stops the effect that the behaviour of the handle plays for it.
    static void EndCondition(KYNOBJID objectID, int32_t skillID, const std::u16string& handle);
    // The stink off, its effect stopped and the run speed back to normal.
    static void RemoveStink(KYNOBJID objectID, const std::u16string& handle);
    // Plays the behaviour's effect on the object for a condition it puts on.
    static void PlayConditionEffect(const KYNBehavior& behavior, KYNOBJID objectID, const char16_t* type);
};
