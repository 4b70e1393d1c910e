#include "kynutil/ScopedCritSection.h"

#include "kynutil/CritSection.h"

ScopedCritSection::ScopedCritSection(CritSection* lock) : mLock(lock)
{
    if (mLock != nullptr)
        mLock->Lock();
}

ScopedCritSection::~ScopedCritSection()
{
    if (mLock != nullptr)
        mLock->Unlock();
}
