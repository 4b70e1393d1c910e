/*
 * Guards the game data with a lock its holder may take again, recording the owner thread and
 * clearing it before the outermost unlock.
 */
#include "kyngame/DataCacheLock.h"

#include "platform/system/SystemThread.h"

void DataCacheLock::Acquire()
{
    mSection.lock();
    mOwnerThread.store(SystemThread::CurrentThreadId());
    mRecursionCount.fetch_add(1);
}

void DataCacheLock::Release()
{
    if (mRecursionCount.fetch_sub(1) == 1)
    {
        mOwnerThread.store(0);
    }
    mSection.unlock();
}

DataCacheLock& GetDataCacheLock()
{
    static DataCacheLock lock;
    return lock;
}
