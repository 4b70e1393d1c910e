/*
 * Turns named criteria into a parameter list and a SELECT with one LIKE per criterion, and turns a
 * flat answer with keys such as "Result[0].Row[2].name" back into rows. The statement holds bare
 * question marks, so the parameters must be built from the same criteria in the same order. On the
 * way back, AddRows splits the keys with ParseRowKey, gathers the cells of one row at a time and
 * hands them to a KYNDBRowFiler, which puts them into the caller's result. A refused name or an
 * overlong statement gives an empty text instead of a partial one.
 */
#include "database/KYNDBQueryBuilder.h"

#include "database/KYNDBRowFiler.h"
#include "kynutil/KynLogger.h"

#include <memory>

KYNDBParamList KYNDBQueryBuilder::BuildParams(const std::vector<KynNamedValue>& criteria)
{
    KYNDBParamList params;
    params.reserve(criteria.size());
    for (const KynNamedValue& criterion : criteria)
    {
        KYNDBParam param;
        param.name = u"@" + criterion.name;
        const KynTypedValue& v = criterion.value;
        switch (v.GetTag())
        {
        case KynTypedValue::kBool:
            param.type = KYNDBParam::VT_BOOL;
            // The value slot carries a bool as the number 1 or 0, while the type still says
            // VT_BOOL.
            param.value.SetInt32(v.ReadBool() ? 1 : 0);
            break;
        case KynTypedValue::kInt32:
            param.type = KYNDBParam::VT_INT;
            param.value = v;
            break;
        case KynTypedValue::kUInt32:
            param.type = KYNDBParam::VT_UI4;
            param.value = v;
            break;
        case KynTypedValue::kInt64:
            param.type = KYNDBParam::VT_I8;
            param.value = v;
            break;
        case KynTypedValue::kUInt64:
            param.type = KYNDBParam::VT_UI8;
            param.value = v;
            break;
        case KynTypedValue::kFloat:
            param.type = KYNDBParam::VT_R4;
            param.value = v;
            break;
        case KynTypedValue::kDouble:
            param.type = KYNDBParam::VT_R8;
            param.value = v;
            break;
        case KynTypedValue::kNarrow:
        case KynTypedValue::kWide:
            param.type = KYNDBParam::VT_BSTR;
            param.value.SetWString(v.ReadWString());
            break;
        default:
            // Null, unset and blobs match as the empty text, as they always have.
            param.type = KYNDBParam::VT_BSTR;
            param.value.SetWString(u"");
            break;
        }
        params.push_back(std::move(param));
    }
    return params;
}

std::u16string KYNDBQueryBuilder::BuildSelect(const KYNDBDialect& dialect, const std::u16string& table,
                                              const std::vector<KynNamedValue>& criteria)
{
    // A table or column name cannot be bound as a parameter and goes into the text itself, so it
    // is checked first. One refused name gives up the whole statement.
    if (!KYNDBDialect::IsSafeIdentifier(table))
    {
        GetKynLogger().LogString(u"Refused unsafe table name: " + table, 4);
        return {};
    }
    std::u16string text = u"SELECT * from " + dialect.QuoteIdentifier(table) + u" WHERE ";
    for (size_t i = 0; i < criteria.size(); ++i)
    {
        if (!KYNDBDialect::IsSafeIdentifier(criteria[i].name))
        {
            GetKynLogger().LogString(u"Refused unsafe column name: " + criteria[i].name, 4);
            return {};
        }
        // Quoted like the table: a column may be named like a keyword ("group"), and a server that folds
        // unquoted names would not find a mixed-case one.
        const std::u16string column = dialect.QuoteIdentifier(criteria[i].name);
        // Casting both sides to text lets LIKE work on a column that does not hold text, in
        // dialects that will not convert it themselves.
        if (dialect.likeAsText)
            text += u"CAST(" + column + u" AS TEXT) LIKE CAST(? AS TEXT) ";
        else
            text += column + u" LIKE ? ";
        // Each piece ends in a blank, so the parts join without further separators: columns a and
        // b give "a LIKE ? AND b LIKE ?" (names shown unquoted) with two blanks at the end.
        text += i + 1 < criteria.size() ? u"AND " : u" ";
    }
    if (text.size() > kMaxStatementChars)
    {
        GetKynLogger().Log(u"DB statement too long.", 4);
        return {};
    }
    return text;
}

namespace
{
// Reads "Row[%d].%s" at the start of text.
bool ParseRowKey(const std::u16string& key, size_t at, int32_t& row, std::u16string& column)
{
    // The caller found "Row[" at position at, so the number starts four characters later.
    size_t i = at + 4;
    bool negative = i < key.size() && key[i] == u'-';
    if (negative)
        ++i;
    size_t digitsStart = i;
    int64_t number = 0;
    while (i < key.size() && key[i] >= u'0' && key[i] <= u'9')
    {
        number = number * 10 + (key[i] - u'0');
        // Testing after each digit keeps the 64-bit sum far from overflow: 2147483647 passes,
        // 2147483648 ends the parse.
        if (number > INT32_MAX)
            return false;
        ++i;
    }
    // "Row[]" and "Row[-]" have no digits and are refused.
    if (i == digitsStart)
        return false;
    row = static_cast<int32_t>(negative ? -number : number);
    // Both closing characters must exist before they are read. "Row[3]." passes with nothing
    // behind the dot, which hands RowColumnName an empty name.
    if (i + 1 >= key.size() || key[i] != u']' || key[i + 1] != u'.')
        return false;
    return KYNDBQueryBuilder::RowColumnName(std::u16string_view(key).substr(i + 2), column);
}
} // namespace

bool KYNDBQueryBuilder::RowColumnName(std::u16string_view name, std::u16string& column)
{
    // The name is cut to 255 characters and then at its first blank, so "id total" is filed as
    // "id".
    column = name.substr(0, 255);
    size_t space = column.find_first_of(u" \t\n\r");
    if (space != std::u16string::npos)
        column.resize(space);
    // A column without a name (the new id a procedure answers) is filed under the empty name; a name that
    // starts with a blank is passed over.
    return !column.empty() || name.empty();
}

// Keeps the listed types as they are and replaces the rest with an empty value. Unset values and
// blobs are emptied silently, other types with a log line; the column itself stays in the row.
void KYNDBQueryBuilder::ConvertCell(KynTypedValue& value)
{
    switch (value.GetTag())
    {
    case KynTypedValue::kWide:
    case KynTypedValue::kInt32:
    case KynTypedValue::kFloat:
    case KynTypedValue::kDouble:
    case KynTypedValue::kBool:
    case KynTypedValue::kInt64:
    case KynTypedValue::kUInt64:
    case KynTypedValue::kNarrow:
        return;
    case KynTypedValue::kNone:
    case KynTypedValue::kBlob:
        break;
    default:
        GetKynLogger().LogF(4, u"Unsupported conversion for type: %d", static_cast<int>(value.GetType()));
        break;
    }
    value = KynTypedValue();
}

int32_t KYNDBQueryBuilder::AddRows(const KynNameValue& answer, const std::u16string& table,
                                   TMapMappedObjects& result)
{
    // Both counts must be above zero; an answer without rows leaves the result untouched.
    if (answer.GetUInt32(u"Result.Count") == 0 || answer.GetUInt32(u"Result[0].RowCount") == 0)
        return 0;
    KynNamedValue rowKey(answer.GetWString(u"Result[0].Index"), int32_t(0));
    int32_t currentRow = 0;
    THashColumnValues columns;
    KYNDBRowFiler filer(table, result);

    auto flush = [&]()
    {
        filer.File(rowKey, std::move(columns));
        // The map was moved from, so a new one is assigned before the next row's cells go in.
        columns = THashColumnValues();
    };

    std::u16string column;
    for (const auto& [key, value] : answer.GetEntries())
    {
        size_t at = key.find(u"Row[");
        int32_t row = 0;
        // Keys such as "Result.Count" hold no row part and are skipped here.
        if (at == std::u16string::npos || !ParseRowKey(key, at, row, column))
            continue;
        // A row is filed when the row number changes, so the entries of one row must stand
        // together in the answer.
        if (row != currentRow)
        {
            flush();
            currentRow = row;
        }
        KynTypedValue converted = value;
        ConvertCell(converted);
        // The cell of the index column doubles as the row's key, and it is still stored among the
        // columns.
        if (column == rowKey.name)
            rowKey.value = converted;
        columns[column] = std::move(converted);
    }
    // A counted result whose rows kept no column (every one of a type rows cannot hold) still answers one
    // row: callers that ask whether anything matched count rows, not columns.
    flush();
    return filer.GetCount();
}
