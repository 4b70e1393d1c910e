/*
 * Reads typed cells out of a row that maps table names to columns and columns to values. The
 * GetDBValue functions differ just in the KynTypedValue getter they pass to ReadColumn, which
 * finds the cell through FindDBValue and lets the getter fill the output. A false result covers
 * both a cell that is not there and a getter that declined.
 */
#include "database/KYNDBRowAccessors.h"

namespace
{

template <typename T>
bool ReadColumn(const TMapTableColumns* row, const char16_t* table, const char16_t* column, T& out,
                bool (KynTypedValue::*getter)(T&) const)
{
    // When the cell is not found the getter does not run, so out keeps what the caller put there.
    const KynTypedValue* value = FindDBValue(row, table, column);
    return value != nullptr && (value->*getter)(out);
}

} // namespace

// Returns a pointer into the row itself, not a copy, so it must not be used after the row or that
// column is gone. Null arguments, an unknown table and an unknown column all give null.
const KynTypedValue* FindDBValue(const TMapTableColumns* row, const char16_t* table, const char16_t* column)
{
    if (row == nullptr || table == nullptr || column == nullptr)
    {
        return nullptr;
    }
    // Searching with a view avoids building a string for each lookup; the map must accept views as
    // keys.
    const auto tableAt = row->find(std::u16string_view(table));
    if (tableAt == row->end())
    {
        return nullptr;
    }
    const auto columnAt = tableAt->second.find(std::u16string_view(column));
    return columnAt == tableAt->second.end() ? nullptr : &columnAt->second;
}

bool GetDBValueInt32(const TMapTableColumns* row, const char16_t* table, const char16_t* column, int32_t& out)
{
    return ReadColumn(row, table, column, out, &KynTypedValue::GetInt32);
}

bool GetDBValueBool(const TMapTableColumns* row, const char16_t* table, const char16_t* column, bool& out)
{
    return ReadColumn(row, table, column, out, &KynTypedValue::GetBool);
}

bool GetDBValueFloat(const TMapTableColumns* row, const char16_t* table, const char16_t* column, float& out)
{
    return ReadColumn(row, table, column, out, &KynTypedValue::GetFloat);
}

bool GetDBValueDouble(const TMapTableColumns* row, const char16_t* table, const char16_t* column, double& out)
{
    return ReadColumn(row, table, column, out, &KynTypedValue::GetDouble);
}

bool GetDBValueInt64(const TMapTableColumns* row, const char16_t* table, const char16_t* column, int64_t& out)
{
    return ReadColumn(row, table, column, out, &KynTypedValue::GetInt64);
}

bool GetDBValueUInt64(const TMapTableColumns* row, const char16_t* table, const char16_t* column,
                      uint64_t& out)
{
    return ReadColumn(row, table, column, out, &KynTypedValue::GetUInt64);
}

bool GetDBValueString(const TMapTableColumns* row, const char16_t* table, const char16_t* column,
                      std::string& out)
{
    return ReadColumn(row, table, column, out, &KynTypedValue::GetString);
}

bool GetDBValueWString(const TMapTableColumns* row, const char16_t* table, const char16_t* column,
                       std::u16string& out)
{
    return ReadColumn(row, table, column, out, &KynTypedValue::GetWString);
}
