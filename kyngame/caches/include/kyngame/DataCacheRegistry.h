#pragma once

#include <cstddef>
#include <set>

class DataCacheBase;

// The process's set of typed game-data caches, by address; the reload of all game data empties each of
// them, from the lowest address to the highest. It owns none of them.
class DataCacheRegistry
{
public:
    // Null is ignored; a cache registered twice has one entry.
    void Register(DataCacheBase* cache);
    // Null and absent caches change nothing.
    void Unregister(DataCacheBase* cache);
    void ClearAll();
    size_t GetCount() const { return mCaches.size(); }

private:
    std::set<DataCacheBase*> mCaches;
};

// The one registry, made on first use, so that caches built during static initialisation find it whatever
// the order, and destroyed at exit after every cache that registered.
DataCacheRegistry& GetDataCacheRegistry();
