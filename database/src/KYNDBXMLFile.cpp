#include "database/KYNDBXMLFile.h"

#include "KYNDBXMLTables.h"

#include "kynutil/KynHostPath.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/KynXmlFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace
{

// Decimal 64-bit read as the C runtime's integer conversion reads: leading blanks and a sign, up to the first
// non-digit, 0 without digits; out-of-range texts saturate instead of overflowing.
int64_t ReadInt64Text(const char* text)
{
    return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
}

// Game-data XML is UTF-8, and widened byte by byte every text outside ASCII came out garbled ("Ã©" for
// "é"). A text that is not UTF-8 at all (a Latin-1 file) keeps each byte as one character, as host paths and
// UI values do, so no text turns into replacement characters.
std::u16string WidenXmlText(std::string_view text)
{
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    {
        return StringToWString(text);
    }
    std::u16string decoded = UTF8ToWString(text);
    return WStringToUTF8(decoded) == text ? decoded : StringToWString(text);
}

using Attribute = KYNDBXMLTables::Attribute;

const Attribute* FindAttribute(const Attribute* begin, const Attribute* end, const char* name)
{
    for (const Attribute* attribute = begin; attribute != end; ++attribute)
    {
        if (std::strcmp(attribute->name, name) == 0)
        {
            return attribute;
        }
    }
    return nullptr;
}

// One row's cells, filed under the table name, and its key: the first column's cell.
std::shared_ptr<TMapTableColumns> BuildRow(const Attribute* begin, const Attribute* end,
                                           const std::vector<KYNDBXMLFile::Column>& columns,
                                           const std::u16string& table, KynNamedValue& key)
{
    auto row = std::make_shared<TMapTableColumns>();
    THashColumnValues& values = row->try_emplace(table).first->second;
    values.reserve(columns.size());
    // Rows usually give their attributes in the order of the columns: each is looked for where the last one
    // was found before the whole list is searched. A row holds no attribute twice (TinyXML refuses such an
    // element, and so does the scanner), so either search finds the only attribute of that name.
    const Attribute* next = begin;
    const KynTypedValue* keyValue = nullptr;
    for (const KYNDBXMLFile::Column& column : columns)
    {
        const Attribute* attribute = next;
        if (attribute == end || std::strcmp(attribute->name, column.name.c_str()) != 0)
        {
            attribute = FindAttribute(begin, end, column.name.c_str());
        }
        const auto [cell, added] = values.try_emplace(column.wideName);
        if (!added)
        {
            // A column named twice: the later one's cell stands.
            cell->second = KynTypedValue();
        }
        if (attribute != nullptr)
        {
            KYNDBXMLFile::ConvertText(attribute->value, column.tag, cell->second);
            next = attribute + 1;
        }
        if (keyValue == nullptr)
        {
            keyValue = &cell->second;
        }
    }
    key.name = columns.front().wideName;
    key.value = *keyValue;
    return row;
}

} // namespace

KYNDBXMLFile::KYNDBXMLFile(const std::u16string& path, Road road)
    : mTables(std::make_unique<KYNDBXMLTables>())
{
    if (!path.empty())
    {
        LoadFile(path, road);
    }
}

KYNDBXMLFile::~KYNDBXMLFile() = default;

bool KYNDBXMLFile::LoadFile(const std::u16string& path, Road road)
{
    const std::string hostPath = KynHostPath::Resolve(path);
    if (road == Road::kPlainFormFirst)
    {
        int error = 0;
        if (!ReadXmlText(hostPath, mText, error))
        {
            // The document road fails alike on a file that cannot be opened or is empty.
            mLoaded = false;
            return false;
        }
        // The scanner ends values in place, so a declined text is parsed from a copy kept whole.
        std::vector<char> original = mText;
        if (mTables->ScanPlainText(mText.data()))
        {
            mLoaded = true;
            return true;
        }
        mText.clear();
        mText.shrink_to_fit();
        mDocument = std::make_unique<TiXmlDocument>();
        mDocument->SetTabSize(0);
        mDocument->Parse(original.data(), nullptr, TIXML_DEFAULT_ENCODING);
        mLoaded = !mDocument->Error();
    }
    else
    {
        mDocument = std::make_unique<TiXmlDocument>();
        // Nothing here reports where in the file a node or an error stands, and tracking rows and columns is
        // a sixth of the parse.
        mDocument->SetTabSize(0);
        mLoaded = LoadXmlFile(*mDocument, hostPath, TIXML_DEFAULT_ENCODING);
    }
    if (mLoaded)
    {
        mTables->ReadDocument(*mDocument);
    }
    return mLoaded;
}

int32_t KYNDBXMLFile::TagOfTypeName(const std::string& typeName)
{
    if (typeName == "int" || typeName == "tinyint" || typeName == "smallint")
    {
        return KynTypedValue::kInt32;
    }
    if (typeName == "float" || typeName == "real")
    {
        return KynTypedValue::kFloat;
    }
    if (typeName == "bigint" || typeName == "datetime")
    {
        return KynTypedValue::kInt64;
    }
    if (typeName == "bit")
    {
        return KynTypedValue::kBool;
    }
    return KynTypedValue::kWide;
}

void KYNDBXMLFile::ConvertText(const char* text, int32_t tag, KynTypedValue& out)
{
    switch (tag)
    {
    case KynTypedValue::kInt32:
        out.SetInt32(std::atoi(text));
        break;
    case KynTypedValue::kFloat:
        out.SetFloat(static_cast<float>(std::atof(text)));
        break;
    case KynTypedValue::kInt64:
        out.SetInt64(ReadInt64Text(text));
        break;
    case KynTypedValue::kBool:
        out.SetBool(std::atoi(text) != 0);
        break;
    default:
        out.SetWString(WidenXmlText(text));
        break;
    }
}

int KYNDBXMLFile::FindTable(const std::u16string& requested)
{
    const auto known = mTableIndex.find(requested);
    if (known != mTableIndex.end())
    {
        return known->second;
    }
    const std::u16string wanted = ToLowerAsciiW(requested);
    for (size_t i = 0; i < mTables->tables.size(); ++i)
    {
        const char* name = mTables->tables[i].name;
        if (name != nullptr && ToLowerAsciiW(StringToWString(name)) == wanted)
        {
            mTableIndex.emplace(requested, static_cast<int>(i));
            return static_cast<int>(i);
        }
    }
    return -1;
}

int32_t KYNDBXMLFile::Query(TMapMappedObjects& result, const KYNDBTableList& tables,
                            const std::vector<KynNamedValue>& /*criteria*/, const char16_t* /*procedure*/,
                            int64_t /*transactionId*/)
{
    if (!mLoaded)
    {
        return 0;
    }
    const std::u16string tableName = tables.empty() ? std::u16string() : tables.begin()->first;
    const int index = FindTable(tableName);
    if (index < 0)
    {
        return 0;
    }
    const KYNDBXMLTables::Table& table = mTables->tables[static_cast<size_t>(index)];
    // A table without a column list or a row list has no rows.
    if (!table.hasColumns || !table.hasRows)
    {
        return 0;
    }
    std::vector<Column> columns;
    for (const KYNDBXMLTables::Column& column : table.columns)
    {
        if (column.name == nullptr)
        {
            continue;
        }
        columns.push_back(Column{column.name, StringToWString(column.name),
                                 TagOfTypeName(column.type != nullptr ? column.type : "")});
    }
    if (columns.empty())
    {
        return 0;
    }
    const Attribute* const attributes = mTables->attributes.data();
    int32_t count = 0;
    for (size_t r = 0; r < table.rowStarts.size(); ++r)
    {
        const uint32_t end = r + 1 < table.rowStarts.size() ? table.rowStarts[r + 1] : table.attributesEnd;
        KynNamedValue key;
        std::shared_ptr<TMapTableColumns> columnsOfRow =
            BuildRow(attributes + table.rowStarts[r], attributes + end, columns, tableName, key);
        // Rows usually come in key order; the hint puts a row after its equals as a plain insert does.
        result.emplace_hint(result.end(), std::move(key), std::move(columnsOfRow));
        ++count;
    }
    return count;
}
