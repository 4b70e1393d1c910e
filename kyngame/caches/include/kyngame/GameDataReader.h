#pragma once

#include "database/TMapMappedObjects.h"

#include <cstdint>
#include <memory>
#include <string>

class KYNDataCacheService;

// The game-data requests of the typed caches: every row of a key, or the first one, read from the process's
// game-data cache (or the one a test hands in) under its lock. Rows are shared, so they stay valid after the
// lock is released.
class GameDataReader
{
public:
    // The key that matches every row.
    static constexpr int32_t kNoKey = -1;

    GameDataReader();
    explicit GameDataReader(KYNDataCacheService& service) : mService(&service) {}

    // Every row of the table whose key column holds the key (every row for kNoKey); false and no rows when
    // there is no cache or no such row.
    bool ReadRows(const std::u16string& table, const std::u16string& keyColumn, int32_t key,
                  TMapMappedObjects& rows) const;
    // The first of those rows, or null.
    std::shared_ptr<const TMapTableColumns> ReadRow(const std::u16string& table,
                                                    const std::u16string& keyColumn, int32_t key) const;
    // The one row of a key as the game-object interface answers it (the first row of the table for kNoKey):
    // the key matches the row key's type and value whatever the table's key column is called, so keyColumn
    // names only the usual one. Null when there is no cache or no such row.
    std::shared_ptr<const TMapTableColumns> ReadFirstRow(const std::u16string& table,
                                                         const std::u16string& keyColumn, int32_t key) const;

private:
    KYNDataCacheService* mService;
};
