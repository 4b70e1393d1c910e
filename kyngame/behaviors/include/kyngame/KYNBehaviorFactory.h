#pragma once

#include "kyngame/KYNSkillBehaviorFactory.h"

// The behaviour factory of the skills: KYNBehavior::CreateBehavior behind the skills' seam. It holds no
// state, so the process shares one.
class KYNBehaviorFactory : public KYNSkillBehaviorFactory
{
public:
    std::unique_ptr<KYNBehavior> CreateBehavior(int32_t behaviorID) override;
};

KYNBehaviorFactory& GetKYNBehaviorFactory();
