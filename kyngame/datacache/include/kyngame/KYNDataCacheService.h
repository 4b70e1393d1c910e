#pragma once

#include "database/KYNDBSourceFactory.h"
#include "database/TMapMappedObjects.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class DataCacheLock;
class KYNDataCache;
class KYNInterfaceTable;

// The process's game-data cache: made once by the game-object interface at its start-up, reached only under
// the data-cache lock, deleted when the last game-object interface shuts down. It also answers the two
// game-data requests of the game-object interface with their 32-bit keys, where -1 means no key.
class KYNDataCacheService
{
public:
    // What the cache is made with; the defaults are the running process.
    struct Environment
    {
        // Null: GetKYNInterfaceTable(). Interface 0 of it answers the settings.
        KYNInterfaceTable* table = nullptr;
        // Makes database back ends; empty: a database back end never opens.
        KYNDBSourceFactory databaseFactory;
        // Ends the process; empty: the log is flushed and closed, then the process ends at once (std::_Exit),
        // without running the exit list.
        std::function<void(int)> exitProcess;
    };

    // The 32-bit key that stands for no key in the requests.
    static constexpr int32_t kNoKey = -1;

    explicit KYNDataCacheService(DataCacheLock& lock);
    ~KYNDataCacheService();
    KYNDataCacheService(const KYNDataCacheService&) = delete;
    KYNDataCacheService& operator=(const KYNDataCacheService&) = delete;

    // Reads USEDB, DBFILE, QVPDBFILE, USEDBPROXY and LOADQVPDB from interface 0 and makes the cache under the
    // lock. A cache without its main back end, or without its property back end while that one was asked for,
    // ends the process with exit code 1 (the failed open has logged why); false when the exit returns.
    bool CreateDataCache(const Environment& environment);
    // Deletes the cache under the lock; lookups answer nothing from then on.
    void DeleteDataCache();
    // Frees every table and reads the preloaded ones again (the reload of all game data).
    void ReloadAll();

    // The first row of the table by key (any row for kNoKey): the key matches the row key's type and value,
    // whatever column it names. False when there is no cache.
    bool GetFirstObject(const std::u16string& table, const std::u16string& keyColumn, bool reload,
                        int32_t key, const TMapTableColumns*& row);
    // The same row, shared, so that it stays valid once the lock is released.
    bool GetFirstObject(const std::u16string& table, const std::u16string& keyColumn, bool reload,
                        int32_t key, std::shared_ptr<const TMapTableColumns>& row);
    // Every row of the key (every row for kNoKey), the key's column name compared too. False when there is no
    // cache; objects is emptied first.
    bool GetObjects(const std::u16string& table, const std::u16string& keyColumn, int32_t key, bool reload,
                    TMapMappedObjects& objects);

    // Valid only under the lock.
    KYNDataCache* GetCache() const { return mCache.get(); }
    DataCacheLock& GetLock() const { return mLock; }

private:
    DataCacheLock& mLock;
    std::unique_ptr<KYNDataCache> mCache;
};

// The process's service over the process's data-cache lock.
KYNDataCacheService& GetKYNDataCacheService();
