#pragma once

#include "kyngame/KYNBehavior.h"

#include <cstdint>
#include <memory>

// Makes the behaviour tree of a behaviour id; null when it cannot be made.
class KYNSkillBehaviorFactory
{
public:
    virtual ~KYNSkillBehaviorFactory() = default;
    virtual std::unique_ptr<KYNBehavior> CreateBehavior(int32_t behaviorID) = 0;
};
