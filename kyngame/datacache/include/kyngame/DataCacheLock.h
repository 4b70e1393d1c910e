#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

// The one lock that game code takes around every use of the game-data cache. The holding thread may take it
// again; it records its owner and how many acquisitions are outstanding.
class DataCacheLock
{
public:
    DataCacheLock() = default;
    DataCacheLock(const DataCacheLock&) = delete;
    DataCacheLock& operator=(const DataCacheLock&) = delete;

    void Acquire();
    void Release();

    // 0 while the lock is free.
    uint32_t GetOwnerThread() const { return mOwnerThread.load(); }
    int32_t GetRecursionCount() const { return mRecursionCount.load(); }

private:
    std::recursive_mutex mSection;
    // Written only by the holder; atomic so that other threads may read them for reports.
    std::atomic<uint32_t> mOwnerThread{0};
    std::atomic<int32_t> mRecursionCount{0};
};

// The process's lock, alive until exit.
DataCacheLock& GetDataCacheLock();
