/*
 * Fetches rows of game-data tables from the data cache service, either all rows that match a key
 * or a single one.
 */
#include "kyngame/GameDataReader.h"

#include "kyngame/KYNDataCacheService.h"

GameDataReader::GameDataReader() : mService(&GetKYNDataCacheService()) {}

bool GameDataReader::ReadRows(const std::u16string& table, const std::u16string& keyColumn, int32_t key,
                              TMapMappedObjects& rows) const
{
    // Drops rows left by an earlier query, so that the emptiness test speaks of this query alone.
    rows.clear();
    // An answer without rows counts as failure, which is why ReadRow can use begin() unchecked.
    return mService->GetObjects(table, keyColumn, key, false, rows) && !rows.empty();
}

std::shared_ptr<const TMapTableColumns>
GameDataReader::ReadRow(const std::u16string& table, const std::u16string& keyColumn, int32_t key) const
{
    TMapMappedObjects rows;
    if (!ReadRows(table, keyColumn, key, rows))
    {
        return nullptr;
    }
    return rows.begin()->second;
}

std::shared_ptr<const TMapTableColumns>
GameDataReader::ReadFirstRow(const std::u16string& table, const std::u16string& keyColumn, int32_t key) const
{
    std::shared_ptr<const TMapTableColumns> row;
    mService->GetFirstObject(table, keyColumn, false, key, row);
    return row;
}
