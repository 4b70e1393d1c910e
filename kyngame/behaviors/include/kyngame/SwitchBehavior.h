#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/AbstractAggregateBehavior.h"
#include "platform/engine/NiPoint3.h"

// Casts one of two children, chosen by the caster's distance to the target, by its imagination or by
// whether the originator counts the target an enemy. The first two are the caster's own state, so the
// deciding client writes the choice for the others.
class SwitchBehavior : public AbstractAggregateBehavior
{
public:
    using AbstractAggregateBehavior::AbstractAggregateBehavior;

    int32_t GetTemplateID() const override { return 29; }
    // The chosen child's result; 0 when no child was chosen.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;

    // Whether the target is among the objects whose shapes reach into the sphere.
    static bool isLessThanDistance(KYNOBJID target, const NiPoint3& centre, float distance);
};
