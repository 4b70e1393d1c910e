#pragma once

#include "database/KYNDBDialect.h"
#include "database/KYNDBParam.h"
#include "database/KynNamedValue.h"
#include "database/TMapMappedObjects.h"
#include "kynutil/KynNameValue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Turns a game-data request into statement text and bound parameters, and a keyed result into rows.
class KYNDBQueryBuilder
{
public:
    // Statements longer than this are refused.
    static constexpr size_t kMaxStatementChars = 2047;

    // One "@name" parameter per criterion, in order, each bound with its own SQL type.
    static KYNDBParamList BuildParams(const std::vector<KynNamedValue>& criteria);
    // The statement of one table pass with criteria (kind 2), or empty (logged) when the table or a column
    // name is not a safe identifier or the text is too long.
    static std::u16string BuildSelect(const KYNDBDialect& dialect, const std::u16string& table,
                                      const std::vector<KynNamedValue>& criteria);
    // Files the first result set's rows of a keyed result under table: new rows are added after the rows
    // already in the result, a later pass's rows attach in order to rows from earlier passes. Answers the
    // number of rows counted.
    static int32_t AddRows(const KynNameValue& answer, const std::u16string& table,
                           TMapMappedObjects& result);
    // The column name a keyed answer's "Row[r].<name>" files a value under: cut after 255 characters and at
    // the first blank; false (the value passed over) when nothing is left of a name that had characters (an
    // unnamed column is the empty name).
    static bool RowColumnName(std::u16string_view name, std::u16string& column);
    // A cell's value as a row keeps it: blobs and nulls become unset; other kinds stay as they are.
    static void ConvertCell(KynTypedValue& value);
};
