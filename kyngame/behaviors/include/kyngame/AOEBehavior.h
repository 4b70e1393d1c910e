#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/AbstractAggregateBehavior.h"

// Hits the suitable objects around the caster (or its target), nearest first, casting its action on each;
// the deciding client writes the targets so that the others hit exactly the same objects.
class AOEBehavior : public AbstractAggregateBehavior
{
public:
    using AbstractAggregateBehavior::AbstractAggregateBehavior;

    int32_t GetTemplateID() const override { return 7; }
    // The sum of the children's results (the number of targets when only the stream is wanted); 0 when
    // nothing was hit.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;

    // The miss effect on the caster.
    void doMiss(KYNOBJID caster) const;

private:
    int32_t Decide(BehaviorArgs* args, BitStream* stream, const Parameters& parameters);
    int32_t Replay(BehaviorArgs* args, BitStream* stream, const Parameters& parameters);
};
