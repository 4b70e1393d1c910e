#pragma once

// A typed cache of game-data rows kept for the whole process, emptied (to be read again on its next use)
// when all game data is reloaded: it is in the process's data cache registry while it lives.
class DataCacheBase
{
public:
    // Enters the registry before the derived part is built.
    DataCacheBase();
    // Leaves the registry after the derived part is gone.
    virtual ~DataCacheBase();
    DataCacheBase(const DataCacheBase&) = delete;
    DataCacheBase& operator=(const DataCacheBase&) = delete;

    virtual void ClearCache() = 0;
};
