/*
 * Checks the XML back end by querying fixture files and temporary documents. The early tests
 * compare cells, keys and row order with fixed values. FirstRoadRows then builds the expected rows
 * through its own walk of the parsed document, and ExpectRoadsAgree compares the file's two roads,
 * the plain-form scanner and the document, on the same text. Both comparisons end in
 * ExpectSameRows, which demands equal cells in equal order. Query adds to the map it is given, so
 * a test starts with an empty one unless the adding itself is being checked.
 */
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
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Asks for one table with no further conditions and outside a transaction; the answer is the
// number of rows added, which differs from rows.size() when the map was not empty.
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
    // Matching is exact and case-sensitive: int is a number type but INT is not. A name that is
    // not known, the empty one included, falls back to wide text.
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
    // No tolerance: the cell must hold the very float that the literal denotes.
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
    // One file object serves all four reads. The repeat of the first spelling at the end checks
    // that asking in other spellings in between leaves nothing behind that changes the filing.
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
    // A row from another table already sits under key 7, the key that two rows of Objects have as
    // well.
    auto earlier = std::make_shared<TMapTableColumns>();
    (*earlier)[u"Other"][u"id"].SetInt32(7);
    rows.emplace(KynNamedValue(u"id", 7), earlier);
    // Ordered by code units: "Objects" is the first name, "Second" is not read.
    EXPECT_EQ(file.Query(rows, {{u"Second", 0}, {u"Objects", 0}}, {}, u"", KYNDBSource::kNoTransaction), 4);
    EXPECT_EQ(rows.size(), 5u);
    const auto sevens = rows.equal_range(KynNamedValue(u"id", 7));
    // Equal keys keep insertion order, so the earlier row leads and the two new ones follow, 3 in
    // all.
    EXPECT_EQ(sevens.first->second, earlier);
    EXPECT_EQ(std::distance(sevens.first, sevens.second), 3);
}

TEST(KYNDBXMLFile, TablesWithoutRowsAnswerNothing)
{
    KYNDBXMLFile file(u"fixtures/types.xml");
    // Tables that lack rows, columns or a row list behave like a name that is not in the file, and
    // so does the empty name.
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
    // Construction reports a bad file through IsReady; a query on such an object still has to
    // answer 0 and add nothing.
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
    // Serves as the yardstick for KYNDBXMLFile. It shares TagOfTypeName and the Column type with
    // it but does its own walk and conversions, so a slip in the reader's shows as a difference.
    TMapMappedObjects result;
    TiXmlDocument document;
    if (!document.LoadFile(path))
    {
        return result;
    }
    // Needs a document with a root, a name on each table up to the wanted one, and both lists
    // inside that table: the pointers are used unchecked. The name match is exact, unlike Query's,
    // so the caller passes the file's own spelling.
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
        // A column without a name cannot be looked up and is left out; one without a type is taken
        // as text through the empty type name.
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
        // ExpectSameRows compares cells in iteration order, and a hash table's order can depend on
        // its bucket count, so the reservation is part of the expected result.
        values.reserve(columns.size());
        for (const KYNDBXMLFile::Column& column : columns)
        {
            KynTypedValue value;
            // A missing attribute leaves value unset, and the unset cell is stored all the same,
            // so every row has an entry for each column.
            if (const char* text = row->Attribute(column.name.c_str()))
            {
                switch (column.tag)
                {
                case KynTypedValue::kInt32:
                    // The number conversions take the leading number and give 0 when there is
                    // none: "12abc" gives 12 and "abc" gives 0.
                    value.SetInt32(std::atoi(text));
                    break;
                case KynTypedValue::kFloat:
                    value.SetFloat(static_cast<float>(std::atof(text)));
                    break;
                case KynTypedValue::kInt64:
                    value.SetInt64(static_cast<int64_t>(std::strtoll(text, nullptr, 10)));
                    break;
                case KynTypedValue::kBool:
                    // By the same rule "1" and "2x" are true, while "true" has no leading digit,
                    // reads as 0 and becomes false.
                    value.SetBool(std::atoi(text) != 0);
                    break;
                default:
                    // The fixture is UTF-8 throughout.
                    value.SetWString(UTF8ToWString(text));
                    break;
                }
            }
            values.insert_or_assign(column.wideName, value);
        }
        KynNamedValue key;
        key.name = columns.front().wideName;
        // Copied before values is moved into the row below; read afterwards, the moved-from map
        // could no longer be relied on to hold the key. At least one named column is required,
        // because front() of an empty list is undefined.
        key.value = values[columns.front().wideName];
        auto columnsOfRow = std::make_shared<TMapTableColumns>();
        columnsOfRow->emplace(filedUnder, std::move(values));
        // An equal key goes after the ones already there, which keeps document order among
        // duplicates.
        result.emplace(std::move(key), std::move(columnsOfRow));
    }
    return result;
}

// Same kind and the same value; floats by their bits, so that an infinity or a negative zero counts.
bool SameCell(const KynTypedValue& a, const KynTypedValue& b)
{
    float fa = 0.0f;
    float fb = 0.0f;
    // An ordinary float comparison calls 0.0 and -0.0 equal although their bits are 0x00000000 and
    // 0x80000000, and calls a NaN different from itself. Two floats are therefore settled here by
    // their bits; a float against another kind falls through and fails on the tag.
    if (a.GetFloat(fa) && b.GetFloat(fb))
    {
        return std::bit_cast<uint32_t>(fa) == std::bit_cast<uint32_t>(fb);
    }
    return a.GetTag() == b.GetTag() && a == b;
}

// The same keys, each row one table's cells with the same values in the same iteration order (callers walk
// rows).
void ExpectSameRows(const TMapMappedObjects& rows, const TMapMappedObjects& expected)
{
    // Stops early on a size mismatch, because want is advanced alongside got without an end check
    // of its own. The cell loop further down relies on its own size check in the same way.
    ASSERT_EQ(rows.size(), expected.size());
    auto want = expected.begin();
    for (auto got = rows.begin(); got != rows.end(); ++got, ++want)
    {
        EXPECT_TRUE(got->first.name == want->first.name);
        EXPECT_TRUE(SameCell(got->first.value, want->first.value));
        ASSERT_EQ(got->second->size(), 1u);
        ASSERT_EQ(want->second->size(), 1u);
        const auto& [gotTable, gotCells] = *got->second->begin();
        const auto& [wantTable, wantCells] = *want->second->begin();
        EXPECT_TRUE(gotTable == wantTable);
        ASSERT_EQ(gotCells.size(), wantCells.size());
        auto wantCell = wantCells.begin();
        for (const auto& [name, value] : gotCells)
        {
            EXPECT_TRUE(name == wantCell->first);
            EXPECT_TRUE(SameCell(value, wantCell->second)) << WStringToString(name);
            ++wantCell;
        }
    }
}

TEST(KYNDBXMLFile, RowsEqualTheFirstRoadsOverEveryColumnType)
{
    KYNDBXMLFile file(u"fixtures/roads.xml");
    ASSERT_TRUE(file.IsReady());
    for (const char* table : {"Every", "TextKeys", "FloatKeys"})
    {
        SCOPED_TRACE(table);
        // Asking in lower case exercises the case-blind lookup as well: "TextKeys" is asked for as
        // "textkeys", and both sides file their rows under that spelling.
        const std::u16string asked = ToLowerAsciiW(StringToWString(table));
        const TMapMappedObjects expected = FirstRoadRows("fixtures/roads.xml", table, asked);
        TMapMappedObjects rows;
        ASSERT_EQ(Read(file, asked, rows), static_cast<int32_t>(expected.size()));
        // Two empty results would agree without proving anything.
        ASSERT_FALSE(expected.empty());
        ExpectSameRows(rows, expected);
    }
}

TEST(KYNDBXMLFile, TextCellsAreDecodedFromUtf8AndKeepTheBytesOfOtherText)
{
    struct Case
    {
        const char16_t* path;
        KYNDBXMLFile::Road road;
        bool plainForm;
        std::u16string first;
        std::u16string second;
    };
    // A UTF-8 file's texts decode to their letters; a Latin-1 file's bytes are no UTF-8 and stay one
    // character each, the lone lead byte of the second row included.
    const Case cases[] = {
        {u"fixtures/texts.xml", KYNDBXMLFile::Road::kPlainFormFirst, true, u"Caf\u00E9", u"\u9F8D brick"},
        {u"fixtures/texts.xml", KYNDBXMLFile::Road::kDocument, false, u"Caf\u00E9", u"\u9F8D brick"},
        {u"fixtures/texts-latin1.xml", KYNDBXMLFile::Road::kPlainFormFirst, true, u"Caf\u00E9",
         u"\u00C3 brick"},
        {u"fixtures/texts-latin1.xml", KYNDBXMLFile::Road::kDocument, false, u"Caf\u00E9", u"\u00C3 brick"},
    };
    // Each file is read by both roads and must give the same letters. In UTF-8, U+00E9 is the two
    // bytes C3 A9, which are decoded; in Latin-1 it is the single byte E9, which is kept as it
    // stands, so the two files agree on the first text.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToString(c.path) + (c.plainForm ? " scanned" : " parsed"));
        KYNDBXMLFile file(c.path, c.road);
        ASSERT_TRUE(file.IsReady());
        // Makes sure the intended road was taken, since equal rows would not reveal it.
        EXPECT_EQ(file.ReadAsPlainForm(), c.plainForm);
        TMapMappedObjects rows;
        ASSERT_EQ(Read(file, u"Names", rows), 2);
        const std::vector<const TMapTableColumns*> ordered = RowsInOrder(rows);
        std::u16string first;
        std::u16string second;
        EXPECT_TRUE(GetDBValueWString(ordered[0], u"Names", u"name", first));
        EXPECT_TRUE(GetDBValueWString(ordered[1], u"Names", u"name", second));
        EXPECT_TRUE(first == c.first) << WStringToUTF8(first);
        EXPECT_TRUE(second == c.second) << WStringToUTF8(second);
    }
}

TEST(KYNDBXMLFile, WindowsStylePathsReachTheFile)
{
    // Differs from fixtures/types.xml in its separator and in letter case, and either would miss
    // the file on a case-sensitive system if the path were used as given.
    KYNDBXMLFile file(u"FIXTURES\\Types.xml");
    EXPECT_TRUE(file.IsReady());
}

} // namespace

// Every table the case names, read by both roads of one file: the same readiness and the same rows, cell by
// cell and in the same order.
void ExpectRoadsAgree(const std::string& text, bool plainForm, const std::vector<std::u16string>& tables)
{
    // The process id keeps test processes that run side by side from overwriting each other's
    // file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kyn_xml_roads_" + std::to_string(::getpid()) + ".xml");
    {
        // Binary mode keeps the carriage returns of some cases as written, and the inner scope
        // closes the stream so that the whole text has been written out before it is read.
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    const std::u16string widePath = StringToWString(path.string());
    KYNDBXMLFile scanned(widePath);
    KYNDBXMLFile parsed(widePath, KYNDBXMLFile::Road::kDocument);
    // The file can go already: both objects have loaded it in their constructors, and the queries
    // below work without the path.
    std::filesystem::remove(path);
    EXPECT_EQ(scanned.ReadAsPlainForm(), plainForm);
    EXPECT_FALSE(parsed.ReadAsPlainForm());
    // Being unreadable is an accepted result as long as both roads agree on it.
    ASSERT_EQ(scanned.IsReady(), parsed.IsReady());
    for (const std::u16string& table : tables)
    {
        SCOPED_TRACE(WStringToString(table));
        TMapMappedObjects fromScan;
        TMapMappedObjects fromDocument;
        ASSERT_EQ(Read(scanned, table, fromScan), Read(parsed, table, fromDocument));
        ExpectSameRows(fromScan, fromDocument);
    }
}

std::string Table(const std::string& name, const std::string& rows)
{
    // id comes first and is therefore the row key. rows is pasted in as raw XML, so the caller
    // writes entities and quotes exactly as the file should have them.
    return "<table name=\"" + name +
           "\"><columns><column name=\"id\" type=\"int\"/><column name=\"text\" type=\"nvarchar\"/>"
           "<column name=\"scale\" type=\"real\"/></columns><rows>" +
           rows + "</rows></table>";
}

TEST(KYNDBXMLFile, ThePlainFormScannerGivesTheDocumentsRows)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool plainForm;
    };
    const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The ids run 2, 1 so that key order and document order differ, and the second row lacks
    // scale, which gives an unset cell.
    const std::string kRows = "<row id=\"2\" text=\"two\" scale=\"0.5\"/>\n<row id=\"1\" text=\"one\"/>";
    // plainForm says which road must handle the text: true for forms the scanner takes, false
    // where it has to hand over to the document. High bytes are accepted without a UTF-8
    // declaration, but under one, malformed sequences go to the document. The cut file keeps 60
    // characters of the table text and so ends inside the second column tag, after "<colu".
    const Case cases[] = {
        {"declared UTF-8", kDecl + "<db>" + Table("T", kRows) + "</db>", true},
        {"no declaration", "<db>" + Table("T", kRows) + "</db>\n", true},
        {"byte order mark", "\xEF\xBB\xBF" + kDecl + "<db>" + Table("T", kRows) + "</db>", true},
        {"entities, quotes and blanks kept",
         "<db>" + Table("T", "<row text='a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;' id='3'/>"
                             "<row id=\"4\" text=\" tab\there\nline \"/>") + "</db>",
         true},
        {"carriage returns folded", "<db>\r\n" + Table("T", "<row id=\"5\" text=\"a\r\nb\rc\"/>") + "\r\n</db>", true},
        {"UTF-8 texts", kDecl + "<db>" + Table("T", "<row id=\"6\" text=\"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"/>") + "</db>", true},
        {"bytes above 127 without a declaration", "<db>" + Table("T", "<row id=\"7\" text=\"caf\xE9\"/>") + "</db>", true},
        {"a legacy declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><db>" + Table("T", "<row id=\"8\" text=\"\xE9\xC3\"/>") + "</db>", true},
        {"attributes out of order, missing, extra and unspaced",
         "<db>" + Table("T", "<row scale=\"2\" extra=\"x\" id=\"9\"/><row text=\"t\"id=\"10\"/><row/>") + "</db>", true},
        {"end tags with blanks and empty elements",
         "<db >\n  <table name=\"T\" >" "<columns ><column name=\"id\" type=\"int\"></column ></columns>"
         "<rows><row id=\"11\" ></row ></rows></table ><table name=\"Empty\"/><table/></db >", true},
        {"tables without rows or columns",
         "<db><table name=\"T\"><columns><column name=\"id\"/></columns></table>"
         "<table name=\"U\"><rows><row id=\"1\"/></rows></table></db>", true},
        {"equal names in other letter cases", "<db>" + Table("t", kRows) + Table("T", "<row id=\"12\"/>") + "</db>", true},
        {"an empty root", kDecl + "<db/>", true},
        // The rest is read by the document.
        {"a comment", "<db><!-- note -->" + Table("T", kRows) + "</db>", false},
        {"a numeric entity", "<db>" + Table("T", "<row id=\"13\" text=\"&#233;&#x41;\"/>") + "</db>", false},
        {"an unknown entity", "<db>" + Table("T", "<row id=\"14\" text=\"a &nbsp; b & c\"/>") + "</db>", false},
        {"an unquoted value", "<db>" + Table("T", "<row id=15 text=\"u\"/>") + "</db>", false},
        {"a repeated attribute", "<db>" + Table("T", "<row id=\"16\" id=\"17\"/>") + "</db>", false},
        {"text in a row", "<db>" + Table("T", "<row id=\"18\">text</row>") + "</db>", false},
        {"another element", "<db><meta/>" + Table("T", kRows) + "</db>", false},
        {"a second row list", "<db><table name=\"T\"><columns><column name=\"id\" type=\"int\"/></columns>"
                              "<rows><row id=\"1\"/></rows><rows><row id=\"2\"/></rows></table></db>", false},
        {"malformed UTF-8", kDecl + "<db>" + Table("T", "<row id=\"19\" text=\"\xC3(\xE2\x82\"/>") + "</db>", false},
        {"a second root", "<db>" + Table("T", kRows) + "</db><db/>", false},
        {"a cut file", "<db>" + Table("T", kRows).substr(0, 60), false},
        {"an upper-case declaration", "<?XML version=\"1.0\"?><db>" + Table("T", kRows) + "</db>", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // T and t matter when a file holds both spellings: the roads must pick the same table for
        // each. U and Empty exist in few of the texts; where a table is missing, both roads must
        // still give the same count.
        ExpectRoadsAgree(c.text, c.plainForm, {u"T", u"t", u"U", u"Empty", u"absent"});
    }
}
