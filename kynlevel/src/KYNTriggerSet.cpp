#include "kynlevel/KYNTriggerSet.h"

// The set holds no triggers until the trigger records are read with the scenes.
KYNTrigger* KYNTriggerSet::FindTrigger(int32_t)
{
    return nullptr;
}

int32_t KYNTriggerSet::AddTrigger(const KYNTrigger&, bool)
{
    return -1;
}

bool KYNTriggerSet::RemoveTrigger(int32_t)
{
    return false;
}
