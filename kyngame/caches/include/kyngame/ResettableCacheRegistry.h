#pragma once

#include <cstddef>

class ResettableCache;

// The process's set of typed game-data caches; the reload of all game data empties every one of them.
class ResettableCacheRegistry
{
public:
    static void Register(ResettableCache& cache);
    static void Unregister(ResettableCache& cache);
    static void ResetAll();
    static size_t GetCount();
};
