/*
 * Acquires the lock on construction and releases it once on destruction.
 */
#include "kyngame/ScopedDataCacheLock.h"

#include "kyngame/DataCacheLock.h"

ScopedDataCacheLock::ScopedDataCacheLock(DataCacheLock& lock) : mLock(lock)
{
    mLock.Acquire();
}

ScopedDataCacheLock::~ScopedDataCacheLock()
{
    mLock.Release();
}
