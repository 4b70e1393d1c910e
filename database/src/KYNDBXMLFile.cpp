#include "database/KYNDBXMLFile.h"

#include "kynutil/KynHostPath.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/KynXmlFile.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>

namespace
{

// Decimal 64-bit read as the C runtime's integer conversion reads: leading blanks and a sign, up to the first
// non-digit, 0 without digits; out-of-range texts saturate instead of overflowing.
int64_t ReadInt64Text(const char* text)
{
    return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
}

} // namespace

KYNDBXMLFile::KYNDBXMLFile(const std::u16string& path)
{
    if (!path.empty())
    {
        LoadFile(path);
    }
}

KYNDBXMLFile::~KYNDBXMLFile() = default;

bool KYNDBXMLFile::LoadFile(const std::u16string& path)
{
    mDocument = std::make_unique<TiXmlDocument>();
    mLoaded = LoadXmlFile(*mDocument, KynHostPath::Resolve(path), TIXML_DEFAULT_ENCODING);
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
        out.SetWString(StringToWString(text));
        break;
    }
}

const TiXmlElement* KYNDBXMLFile::FindTable(const std::u16string& requested)
{
    const auto known = mTableIndex.find(requested);
    if (known != mTableIndex.end())
    {
        return known->second;
    }
    const TiXmlElement* root = mDocument->RootElement();
    if (root == nullptr)
    {
        return nullptr;
    }
    const std::u16string wanted = ToLowerAsciiW(requested);
    for (const TiXmlElement* table = root->FirstChildElement("table"); table != nullptr;
         table = table->NextSiblingElement("table"))
    {
        const char* name = table->Attribute("name");
        if (name != nullptr && ToLowerAsciiW(StringToWString(name)) == wanted)
        {
            mTableIndex.emplace(requested, table);
            return table;
        }
    }
    return nullptr;
}

std::shared_ptr<TMapTableColumns> KYNDBXMLFile::BuildRow(const TiXmlElement& rowElement,
                                                         const std::vector<Column>& columns,
                                                         const std::u16string& table,
                                                         KynNamedValue& key) const
{
    THashColumnValues values;
    values.reserve(columns.size());
    for (const Column& column : columns)
    {
        KynTypedValue value;
        if (const char* text = rowElement.Attribute(column.name.c_str()))
        {
            ConvertText(text, column.tag, value);
        }
        values.insert_or_assign(column.wideName, value);
    }
    key.name = columns.front().wideName;
    key.value = values[columns.front().wideName];
    auto row = std::make_shared<TMapTableColumns>();
    row->emplace(table, std::move(values));
    return row;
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
    const TiXmlElement* table = FindTable(tableName);
    if (table == nullptr)
    {
        return 0;
    }
    // A table without a column list or a row list has no rows.
    const TiXmlElement* columnList = table->FirstChildElement("columns");
    const TiXmlElement* rowList = table->FirstChildElement("rows");
    if (columnList == nullptr || rowList == nullptr)
    {
        return 0;
    }
    std::vector<Column> columns;
    for (const TiXmlElement* column = columnList->FirstChildElement("column"); column != nullptr;
         column = column->NextSiblingElement("column"))
    {
        const char* name = column->Attribute("name");
        const char* type = column->Attribute("type");
        if (name == nullptr)
        {
            continue;
        }
        columns.push_back(Column{name, StringToWString(name), TagOfTypeName(type != nullptr ? type : "")});
    }
    if (columns.empty())
    {
        return 0;
    }
    int32_t count = 0;
    for (const TiXmlElement* row = rowList->FirstChildElement("row"); row != nullptr;
         row = row->NextSiblingElement("row"))
    {
        KynNamedValue key;
        std::shared_ptr<TMapTableColumns> columnsOfRow = BuildRow(*row, columns, tableName, key);
        result.emplace(std::move(key), std::move(columnsOfRow));
        ++count;
    }
    return count;
}
