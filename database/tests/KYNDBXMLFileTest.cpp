#include "database/KYNDBXMLFile.h"
#include "database/KYNDBRowAccessors.h"

#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

int32_t Read(KYNDBXMLFile& file, const std::u16string& table, TMapMappedObjects& rows)
{
    return file.Query(rows, {{table, 0}}, {}, u"", KYNDBSource::kNoTransaction);
}

std::vector<const TMapTableColumns*> RowsInOrder(const TMapMappedObjects& rows)
{
    std::vector<const TMapTableColumns*> out;
    for (const auto& entry : rows)
    {
        out.push_back(entry.second.get());
    }
    return out;
}

TEST(KYNDBXMLFile, TypeNamesMapToTheirKinds)
{
    struct Case
    {
        const char* type;
        int32_t tag;
    };
    const Case cases[] = {
        {"int", KynTypedValue::kInt32},      {"tinyint", KynTypedValue::kInt32},
        {"smallint", KynTypedValue::kInt32}, {"float", KynTypedValue::kFloat},
        {"real", KynTypedValue::kFloat},     {"bigint", KynTypedValue::kInt64},
        {"datetime", KynTypedValue::kInt64}, {"bit", KynTypedValue::kBool},
        {"nvarchar", KynTypedValue::kWide},  {"INT", KynTypedValue::kWide},
        {"Bit", KynTypedValue::kWide},       {"", KynTypedValue::kWide},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(KYNDBXMLFile::TagOfTypeName(c.type), c.tag);
    }
}

TEST(KYNDBXMLFile, ReadsEveryTypeAsTheTableDeclaresIt)
{
    KYNDBXMLFile file(u"fixtures/types.xml");
    ASSERT_TRUE(file.IsReady());
    TMapMappedObjects rows;
    ASSERT_EQ(Read(file, u"Objects", rows), 4);
    // Key order: the row without a key (unset) first, then 3, then the two 7s in document order.
    const std::vector<const TMapTableColumns*> ordered = RowsInOrder(rows);
    const TMapTableColumns* first = ordered[2];
    int32_t i32 = 0;
    float f = 0;
    int64_t i64 = 0;
    bool b = false;
    std::u16string text;
    EXPECT_TRUE(GetDBValueInt32(first, u"Objects", u"id", i32) && i32 == 7);
    EXPECT_TRUE(GetDBValueInt32(first, u"Objects", u"small", i32) && i32 == -3);
    EXPECT_TRUE(GetDBValueInt32(first, u"Objects", u"tiny", i32) && i32 == 200);
    EXPECT_TRUE(GetDBValueFloat(first, u"Objects", u"scale", f) && f == 0.1f);
    EXPECT_TRUE(GetDBValueFloat(first, u"Objects", u"speed", f) && f == 2.5f);
    EXPECT_TRUE(GetDBValueInt64(first, u"Objects", u"big", i64) && i64 == -9000000000LL);
    EXPECT_TRUE(GetDBValueInt64(first, u"Objects", u"stamp", i64) && i64 == 1262304000000LL);
    EXPECT_TRUE(GetDBValueBool(first, u"Objects", u"flag", b) && b);
    EXPECT_TRUE(GetDBValueWString(first, u"Objects", u"name", text) && text == u"Brick & Co");
    // A type name in capitals is not a number type: the value stays text.
    EXPECT_FALSE(GetDBValueInt32(first, u"Objects", u"shout", i32));
    EXPECT_TRUE(GetDBValueWString(first, u"Objects", u"shout", text) && text == u"12");

    // Texts that are not numbers read as their leading number, or 0; a bit starting with a letter is false.
    const TMapTableColumns* second = ordered[1];
    EXPECT_TRUE(GetDBValueInt32(second, u"Objects", u"small", i32) && i32 == 12);
    EXPECT_TRUE(GetDBValueFloat(second, u"Objects", u"scale", f) && f == 0.0f);
    EXPECT_TRUE(GetDBValueInt64(second, u"Objects", u"big", i64) && i64 == 42);
    EXPECT_TRUE(GetDBValueBool(second, u"Objects", u"flag", b) && !b);
    // An attribute the row lacks is an unset cell: no accessor reads it.
    i32 = -1;
    EXPECT_FALSE(GetDBValueInt32(second, u"Objects", u"tiny", i32));
    EXPECT_FALSE(GetDBValueWString(second, u"Objects", u"shout", text));
    EXPECT_EQ(i32, -1);
}

TEST(KYNDBXMLFile, RowKeysAreTheFirstColumnAndEqualKeysKeepDocumentOrder)
{
    KYNDBXMLFile file(u"fixtures/types.xml");
    TMapMappedObjects rows;
    ASSERT_EQ(Read(file, u"Objects", rows), 4);
    std::vector<std::u16string> names;
    for (const auto& [key, row] : rows)
    {
        EXPECT_TRUE(key.name == u"id");
        std::u16string name;
        GetDBValueWString(row.get(), u"Objects", u"name", name);
        names.push_back(name);
    }
    EXPECT_EQ(rows.begin()->first.value.GetTag(), KynTypedValue::kUnset);
    EXPECT_TRUE(names ==
                (std::vector<std::u16string>{u"no key", u"second", u"Brick & Co", u"same key, later"}));
    EXPECT_EQ(rows.count(KynNamedValue(u"id", 7)), 2u);
}

TEST(KYNDBXMLFile, TablesAreFoundIgnoringCaseAndFiledUnderTheAskedSpelling)
{
    KYNDBXMLFile file(u"fixtures/types.xml");
    for (const std::u16string spelling : {u"objects", u"OBJECTS", u"Objects", u"objects"})
    {
        TMapMappedObjects rows;
        ASSERT_EQ(Read(file, spelling, rows), 4);
        const TMapTableColumns& row = *rows.begin()->second;
        ASSERT_EQ(row.size(), 1u);
        EXPECT_TRUE(row.begin()->first == spelling);
        int32_t small = 0;
        EXPECT_TRUE(GetDBValueInt32(&row, spelling.c_str(), u"small", small));
    }
}

TEST(KYNDBXMLFile, AddsToRowsAlreadyInTheResultAndReadsOnlyTheFirstTable)
{
    KYNDBXMLFile file(u"fixtures/types.xml");
    TMapMappedObjects rows;
    auto earlier = std::make_shared<TMapTableColumns>();
    (*earlier)[u"Other"][u"id"].SetInt32(7);
    rows.emplace(KynNamedValue(u"id", 7), earlier);
    // Ordered by code units: "Objects" is the first name, "Second" is not read.
    EXPECT_EQ(file.Query(rows, {{u"Second", 0}, {u"Objects", 0}}, {}, u"", KYNDBSource::kNoTransaction), 4);
    EXPECT_EQ(rows.size(), 5u);
    const auto sevens = rows.equal_range(KynNamedValue(u"id", 7));
    EXPECT_EQ(sevens.first->second, earlier);
    EXPECT_EQ(std::distance(sevens.first, sevens.second), 3);
}

TEST(KYNDBXMLFile, TablesWithoutRowsAnswerNothing)
{
    KYNDBXMLFile file(u"fixtures/types.xml");
    for (const std::u16string table : {u"Empty", u"NoColumns", u"NoRowList", u"Missing", u""})
    {
        TMapMappedObjects rows;
        EXPECT_EQ(Read(file, table, rows), 0);
        EXPECT_TRUE(rows.empty());
    }
    TMapMappedObjects rows;
    EXPECT_EQ(file.Query(rows, {}, {}, u"", KYNDBSource::kNoTransaction), 0);
}

TEST(KYNDBXMLFile, TextKeysOrderShorterFirst)
{
    KYNDBXMLFile file(u"fixtures/types.xml");
    TMapMappedObjects rows;
    ASSERT_EQ(Read(file, u"Second", rows), 2);
    std::u16string first;
    ASSERT_TRUE(rows.begin()->first.value.GetWString(first));
    EXPECT_TRUE(first == u"b");
}

TEST(KYNDBXMLFile, UnreadableFilesLeaveTheBackEndNotReady)
{
    for (const std::u16string path :
         {u"fixtures/broken.xml", u"fixtures/cut-utf8.xml", u"fixtures/absent.xml", u""})
    {
        KYNDBXMLFile file(path);
        EXPECT_FALSE(file.IsReady());
        TMapMappedObjects rows;
        EXPECT_EQ(Read(file, u"Objects", rows), 0);
    }
}

// The rows as the reader first built them: each attribute looked up by name, each cell converted into a
// temporary and copied in, the key read back from the finished cells, and each row inserted without a hint.
TMapMappedObjects FirstRoadRows(const char* path, const char* tableName, const std::u16string& filedUnder)
{
    TMapMappedObjects result;
    TiXmlDocument document;
    if (!document.LoadFile(path))
    {
        return result;
    }
    const TiXmlElement* table = document.RootElement()->FirstChildElement("table");
    while (table != nullptr && std::strcmp(table->Attribute("name"), tableName) != 0)
    {
        table = table->NextSiblingElement("table");
    }
    if (table == nullptr)
    {
        return result;
    }
    std::vector<KYNDBXMLFile::Column> columns;
    for (const TiXmlElement* column = table->FirstChildElement("columns")->FirstChildElement("column");
         column != nullptr; column = column->NextSiblingElement("column"))
    {
        const char* name = column->Attribute("name");
        const char* type = column->Attribute("type");
        if (name != nullptr)
        {
            columns.push_back(KYNDBXMLFile::Column{name, StringToWString(name),
                                                   KYNDBXMLFile::TagOfTypeName(type != nullptr ? type : "")});
        }
    }
    for (const TiXmlElement* row = table->FirstChildElement("rows")->FirstChildElement("row"); row != nullptr;
         row = row->NextSiblingElement("row"))
    {
        THashColumnValues values;
        values.reserve(columns.size());
        for (const KYNDBXMLFile::Column& column : columns)
        {
            KynTypedValue value;
            if (const char* text = row->Attribute(column.name.c_str()))
            {
                switch (column.tag)
                {
                case KynTypedValue::kInt32:
                    value.SetInt32(std::atoi(text));
                    break;
                case KynTypedValue::kFloat:
                    value.SetFloat(static_cast<float>(std::atof(text)));
                    break;
                case KynTypedValue::kInt64:
                    value.SetInt64(static_cast<int64_t>(std::strtoll(text, nullptr, 10)));
                    break;
                case KynTypedValue::kBool:
                    value.SetBool(std::atoi(text) != 0);
                    break;
                default:
                    value.SetWString(StringToWString(text));
                    break;
                }
            }
            values.insert_or_assign(column.wideName, value);
        }
        KynNamedValue key;
        key.name = columns.front().wideName;
        key.value = values[columns.front().wideName];
        auto columnsOfRow = std::make_shared<TMapTableColumns>();
        columnsOfRow->emplace(filedUnder, std::move(values));
        result.emplace(std::move(key), std::move(columnsOfRow));
    }
    return result;
}

// Same kind and the same value; floats by their bits, so that an infinity or a negative zero counts.
bool SameCell(const KynTypedValue& a, const KynTypedValue& b)
{
    float fa = 0.0f;
    float fb = 0.0f;
    if (a.GetFloat(fa) && b.GetFloat(fb))
    {
        return std::bit_cast<uint32_t>(fa) == std::bit_cast<uint32_t>(fb);
    }
    return a.GetTag() == b.GetTag() && a == b;
}

TEST(KYNDBXMLFile, RowsEqualTheFirstRoadsOverEveryColumnType)
{
    KYNDBXMLFile file(u"fixtures/roads.xml");
    ASSERT_TRUE(file.IsReady());
    for (const char* table : {"Every", "TextKeys", "FloatKeys"})
    {
        SCOPED_TRACE(table);
        const std::u16string asked = ToLowerAsciiW(StringToWString(table));
        const TMapMappedObjects expected = FirstRoadRows("fixtures/roads.xml", table, asked);
        TMapMappedObjects rows;
        ASSERT_EQ(Read(file, asked, rows), static_cast<int32_t>(expected.size()));
        ASSERT_FALSE(expected.empty());
        auto want = expected.begin();
        for (auto got = rows.begin(); got != rows.end(); ++got, ++want)
        {
            EXPECT_TRUE(got->first.name == want->first.name);
            EXPECT_TRUE(SameCell(got->first.value, want->first.value));
            ASSERT_EQ(got->second->size(), 1u);
            const auto& [gotTable, gotCells] = *got->second->begin();
            const auto& [wantTable, wantCells] = *want->second->begin();
            EXPECT_TRUE(gotTable == wantTable);
            ASSERT_EQ(gotCells.size(), wantCells.size());
            // Same cells, and the same iteration order for callers that walk a row.
            auto wantCell = wantCells.begin();
            for (const auto& [name, value] : gotCells)
            {
                EXPECT_TRUE(name == wantCell->first);
                EXPECT_TRUE(SameCell(value, wantCell->second)) << WStringToString(name);
                ++wantCell;
            }
        }
    }
}

TEST(KYNDBXMLFile, WindowsStylePathsReachTheFile)
{
    KYNDBXMLFile file(u"FIXTURES\\Types.xml");
    EXPECT_TRUE(file.IsReady());
}

} // namespace
