#include "kyngame/ResettableCacheRegistry.h"

#include "kyngame/ResettableCache.h"

#include <set>

namespace
{

// Made on first use so that caches built during static initialisation find it whatever the order.
std::set<ResettableCache*>& Caches()
{
    static std::set<ResettableCache*> caches;
    return caches;
}

} // namespace

void ResettableCacheRegistry::Register(ResettableCache& cache)
{
    Caches().insert(&cache);
}

void ResettableCacheRegistry::Unregister(ResettableCache& cache)
{
    Caches().erase(&cache);
}

void ResettableCacheRegistry::ResetAll()
{
    for (ResettableCache* cache : Caches())
    {
        cache->Clear();
    }
}

size_t ResettableCacheRegistry::GetCount()
{
    return Caches().size();
}
