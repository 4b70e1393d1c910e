#pragma once

#include "kyngame/KYNSkillBehavior.h"

#include <cstdint>
#include <memory>

// Makes the behaviour tree of a behaviour id; null when it cannot be made.
class KYNSkillBehaviorFactory
{
public:
    virtual ~KYNSkillBehaviorFactory() = default;
    virtual std::unique_ptr<KYNSkillBehavior> CreateBehavior(int32_t behaviorID) = 0;
};
