/*
 * Hands out object IDs from two running counters, one for each known kind, and gives 0 for any
 * other kind.
 */
#include "kyngame/KYNObjectIDGenerator.h"

KYNOBJID KYNObjectIDGenerator::NewID(int32_t kind)
{
    switch (kind)
    {
    case kLocalKind:
        return mLocalCounter++;
    case kSceneKind:
        return mSceneCounter++;
    default:
        return 0;
    }
}

void KYNObjectIDGenerator::SetNextID(KYNOBJID id, bool keepIfHigher)
{
    if (keepIfHigher && id <= mSceneCounter)
    {
        return;
    }
    mSceneCounter = id + 1;
}
