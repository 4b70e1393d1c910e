#pragma once

#include "database/KynNamedValue.h"
#include "kynutil/KynTypedValue.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

// Hashes names as views, so that the row accessors look columns up without building a string.
struct KynNameHash
{
    using is_transparent = void;
    size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>{}(name); }
};

// The columns of one table within one row, by exact column name.
using THashColumnValues = std::unordered_map<std::u16string, KynTypedValue, KynNameHash, std::equal_to<>>;

// One row: per table name (exact, ordered by code units) that table's columns. A row read from one table has
// one entry; a query over several tables adds one entry per table.
using TMapTableColumns = std::map<std::u16string, THashColumnValues, std::less<>>;

// A result of a game-data read: rows by their key (the first column's name and value), ordered by the value
// alone; rows with equal keys keep the order in which they were added (multimap inserts after equal keys).
// Rows are shared so that a lookup can hand out the cache's rows without copying them.
using TMapMappedObjects = std::multimap<KynNamedValue, std::shared_ptr<TMapTableColumns>, KynNamedValueLess>;

// The tables a query names, ordered by code units; the number beside each name is carried, never read.
using KYNDBTableList = std::map<std::u16string, int32_t>;
