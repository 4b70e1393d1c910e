/*
 * Merges rows into a result by position: columns first join the rows that were there at
 * construction, in order, and once the cursor reaches the end, further rows are inserted under
 * their key.
 */
#include "database/KYNDBRowFiler.h"

#include <memory>
#include <utility>

KYNDBRowFiler::KYNDBRowFiler(const std::u16string& table, TMapMappedObjects& result)
    : mTable(table), mResult(result), mCursor(result.begin())
{
}

void KYNDBRowFiler::File(const KynNamedValue& key, THashColumnValues&& columns)
{
    if (mCursor == mResult.end())
    {
        auto row = std::make_shared<TMapTableColumns>();
        row->emplace(mTable, std::move(columns));
        mResult.emplace(key, std::move(row));
    }
    else
    {
        mCursor->second->emplace(mTable, std::move(columns));
        ++mCursor;
    }
    ++mCount;
}
