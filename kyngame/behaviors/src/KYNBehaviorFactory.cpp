/*
 * A single factory object, built on first use, that forwards creation to
 * KYNBehavior::CreateBehavior.
 */
#include "kyngame/KYNBehaviorFactory.h"

std::unique_ptr<KYNBehavior> KYNBehaviorFactory::CreateBehavior(int32_t behaviorID)
{
    return KYNBehavior::CreateBehavior(behaviorID);
}

KYNBehaviorFactory& GetKYNBehaviorFactory()
{
    static KYNBehaviorFactory factory;
    return factory;
}
