/*
 * Keeps each cache listed in ResettableCacheRegistry from its construction until its destruction.
 */
#include "kyngame/ResettableCache.h"

#include "kyngame/ResettableCacheRegistry.h"

ResettableCache::ResettableCache()
{
    ResettableCacheRegistry::Register(*this);
}

ResettableCache::~ResettableCache()
{
    ResettableCacheRegistry::Unregister(*this);
}
