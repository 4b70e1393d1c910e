/*
 * Keeps one process-wide set of caches, which enter it on construction and leave it on
 * destruction, so that a single call can clear them all.
 */
#include "kyngame/DataCacheRegistry.h"

#include "kyngame/DataCacheBase.h"

void DataCacheRegistry::Register(DataCacheBase* cache)
{
    if (cache != nullptr)
    {
        mCaches.insert(cache);
    }
}

void DataCacheRegistry::Unregister(DataCacheBase* cache)
{
    if (cache != nullptr)
    {
        mCaches.erase(cache);
    }
}

void DataCacheRegistry::ClearAll()
{
    for (DataCacheBase* cache : mCaches)
    {
        cache->ClearCache();
    }
}

DataCacheRegistry& GetDataCacheRegistry()
{
    // Finished before any cache's constructor ends, so static caches are destroyed first and can
    // still unregister.
    static DataCacheRegistry registry;
    return registry;
}

DataCacheBase::DataCacheBase()
{
    GetDataCacheRegistry().Register(this);
}

DataCacheBase::~DataCacheBase()
{
    GetDataCacheRegistry().Unregister(this);
}
