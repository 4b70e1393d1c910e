#pragma once

// A typed game-data cache that is emptied, to be read again on its next use, when the game data is reloaded:
// it enters the process's set of such caches while it lives.
class ResettableCache
{
public:
    ResettableCache();
    virtual ~ResettableCache();
    ResettableCache(const ResettableCache&) = delete;
    ResettableCache& operator=(const ResettableCache&) = delete;

    virtual void Clear() = 0;
};
