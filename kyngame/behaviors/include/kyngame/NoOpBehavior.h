/*
 * Takes its template id from the constructor, so one class can serve several templates, and its
 * cast answers 1 without touching args or stream.
 */
#pragma once

#include "kyngame/KYNBehavior.h"

// The behaviour that succeeds and does nothing (templates 10 and 50).
class NoOpBehavior : public KYNBehavior
{
public:
    NoOpBehavior(int32_t templateID, int32_t id, int32_t effect, std::u16string handle)
        : KYNBehavior(id, effect, std::move(handle)), mTemplateID(templateID)
    {
    }
    int32_t GetTemplateID() const override { return mTemplateID; }
    int32_t cast(BehaviorArgs*, BitStream*) override { return 1; }

private:
    int32_t mTemplateID;
};
