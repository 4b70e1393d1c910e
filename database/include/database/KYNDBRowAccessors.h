#pragma once

#include "database/TMapMappedObjects.h"

#include <cstdint>
#include <string>

// Reads of one column of one row, by table and column name (both exact). The caller presets its variable to
// the default it wants: it is written only when the answer is true, that is when the row holds the table, the
// table the column, and the column a value of exactly the asked kind (no numeric kind reads as another). A
// null row answers false.
bool GetDBValueInt32(const TMapTableColumns* row, const char16_t* table, const char16_t* column,
                     int32_t& out);
bool GetDBValueBool(const TMapTableColumns* row, const char16_t* table, const char16_t* column, bool& out);
bool GetDBValueFloat(const TMapTableColumns* row, const char16_t* table, const char16_t* column, float& out);
bool GetDBValueDouble(const TMapTableColumns* row, const char16_t* table, const char16_t* column,
                      double& out);
bool GetDBValueInt64(const TMapTableColumns* row, const char16_t* table, const char16_t* column,
                     int64_t& out);
bool GetDBValueUInt64(const TMapTableColumns* row, const char16_t* table, const char16_t* column,
                      uint64_t& out);
// Either text kind, up to its first zero, narrowed by low bytes.
bool GetDBValueString(const TMapTableColumns* row, const char16_t* table, const char16_t* column,
                      std::string& out);
// Either text kind, up to its first zero, widened byte by byte.
bool GetDBValueWString(const TMapTableColumns* row, const char16_t* table, const char16_t* column,
                       std::u16string& out);

// The cell itself, or null when the row lacks the table or the table the column.
const KynTypedValue* FindDBValue(const TMapTableColumns* row, const char16_t* table, const char16_t* column);
