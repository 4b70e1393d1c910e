#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/AbstractAggregateBehavior.h"

#include <cstdint>
#include <map>

// A combo: the same skill cast again within the chain's window performs the next of its steps ("behavior
// 1", "behavior 2", ... in numeric order), after the last or once the window has run out the first again.
// The steps that ran are remembered only by the records the chain leaves on the caster.
class ChainBehavior : public AbstractAggregateBehavior
{
public:
    using AbstractAggregateBehavior::AbstractAggregateBehavior;

    int32_t GetTemplateID() const override { return 38; }
    // The child's result; 0 when the chain has no steps.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;

    // The most recent run time among the object's effects filed under the status id (an effect not stamped
    // yet counts as the newest, 0xFFFFFFFF); false when there are none.
    static bool GetBehaviorStatusEffectLastRunTime(KYNOBJID objectID, int32_t statusID,
                                                   uint32_t& lastRunTime);

private:
    // The step numbers and their children.
    static std::map<int32_t, int32_t> Steps(const Parameters& parameters);
    // Files the record of the step on the caster, under the child it cast.
    void FileStepRecord(const BehaviorArgs* args, int32_t childID, uint32_t intervalMS) const;
};
