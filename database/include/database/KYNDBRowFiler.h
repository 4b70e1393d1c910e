#pragma once

#include "database/KynNamedValue.h"
#include "database/TMapMappedObjects.h"

#include <cstdint>
#include <string>

// Files the rows of one table pass into a game-data result, one at a time in the order a keyed answer lists
// them: the first pass's rows go after the rows already there, a later pass's attach in order to the rows
// of earlier passes.
class KYNDBRowFiler
{
public:
    KYNDBRowFiler(const std::u16string& table, TMapMappedObjects& result);

    void File(const KynNamedValue& key, THashColumnValues&& columns);
    int32_t GetCount() const { return mCount; }

private:
    const std::u16string& mTable;
    TMapMappedObjects& mResult;
    TMapMappedObjects::iterator mCursor;
    int32_t mCount = 0;
};
