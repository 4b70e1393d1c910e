#pragma once

class DataCacheLock;

// Holds the data-cache lock for the life of a scope.
class ScopedDataCacheLock
{
public:
    explicit ScopedDataCacheLock(DataCacheLock& lock);
    ~ScopedDataCacheLock();
    ScopedDataCacheLock(const ScopedDataCacheLock&) = delete;
    ScopedDataCacheLock& operator=(const ScopedDataCacheLock&) = delete;

private:
    DataCacheLock& mLock;
};
