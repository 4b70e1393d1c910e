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

const TiXmlAttribute* FindAttribute(const TiXmlElement& element, const char* name)
{
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
    {
        if (std::strcmp(attribute->Name(), name) == 0)
        {
            return attribute;
        }
    }
    return nullptr;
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
    // Nothing here reports where in the file a node or an error stands, and tracking rows and columns is a
    // sixth of the parse.
    mDocument->SetTabSize(0);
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
    auto row = std::make_shared<TMapTableColumns>();
    THashColumnValues& values = row->try_emplace(table).first->second;
    values.reserve(columns.size());
    // Rows usually give their attributes in the order of the columns: each is looked for where the last one
    // was found before the whole list is searched. TinyXML refuses an element with a repeated attribute, so
    // either search finds the only attribute of that name.
    const TiXmlAttribute* next = rowElement.FirstAttribute();
    const KynTypedValue* keyValue = nullptr;
    for (const Column& column : columns)
    {
        const TiXmlAttribute* attribute = next;
        if (attribute == nullptr || std::strcmp(attribute->Name(), column.name.c_str()) != 0)
        {
            attribute = FindAttribute(rowElement, column.name.c_str());
        }
        const auto [cell, added] = values.try_emplace(column.wideName);
        if (!added)
        {
            // A column named twice: the later one's cell stands.
            cell->second = KynTypedValue();
        }
        if (attribute != nullptr)
        {
            ConvertText(attribute->Value(), column.tag, cell->second);
            next = attribute->Next();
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
        // Rows usually come in key order; the hint puts a row after its equals as a plain insert does.
        result.emplace_hint(result.end(), std::move(key), std::move(columnsOfRow));
        ++count;
    }
    return count;
}
