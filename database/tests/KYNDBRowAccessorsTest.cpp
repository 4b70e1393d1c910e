/*
 * Checks the typed accessors that read one cell of a row by table and column name. RowWith builds
 * a row with a single cell, ReadAll puts that cell through the eight accessors and turns their
 * answers into text, and the table-driven test compares the resulting Reads with the expected
 * ones. The remaining tests cover failed lookups, which must leave the caller's variable alone,
 * and rows that join several tables.
 */
#include "database/KYNDBRowAccessors.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace
{

// A one-table row "T" holding the cell under column "c".
TMapTableColumns RowWith(const std::function<void(KynTypedValue&)>& set)
{
    // Indexing creates the table and the cell before set runs, so a setter that does nothing still
    // leaves a cell that is present but unset, a different case from a missing column.
    TMapTableColumns row;
    set(row[u"T"][u"c"]);
    return row;
}

// What each accessor answers for one cell, as text: "-" for false, else the value read.
struct Reads
{
    std::string int32, boolean, flt, dbl, int64, uint64, narrow;
    std::u16string wide;
};

Reads ReadAll(const TMapTableColumns& row)
{
    Reads r;
    int32_t i32 = 0;
    bool b = false;
    float f = 0;
    double d = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    // The string accessors' return values are not looked at; the seed "-" shows up in the result
    // when they leave the variable untouched. The numeric reads spell out the same mark when they
    // return false.
    std::string s = "-";
    std::u16string w = u"-";
    r.int32 = GetDBValueInt32(&row, u"T", u"c", i32) ? std::to_string(i32) : "-";
    r.boolean = GetDBValueBool(&row, u"T", u"c", b) ? (b ? "true" : "false") : "-";
    r.flt = GetDBValueFloat(&row, u"T", u"c", f) ? std::to_string(f) : "-";
    r.dbl = GetDBValueDouble(&row, u"T", u"c", d) ? std::to_string(d) : "-";
    r.int64 = GetDBValueInt64(&row, u"T", u"c", i64) ? std::to_string(i64) : "-";
    r.uint64 = GetDBValueUInt64(&row, u"T", u"c", u64) ? std::to_string(u64) : "-";
    GetDBValueString(&row, u"T", u"c", s);
    GetDBValueWString(&row, u"T", u"c", w);
    r.narrow = s;
    r.wide = w;
    return r;
}

TEST(KYNDBRowAccessors, EachAccessorReadsOnlyItsOwnKind)
{
    struct Case
    {
        const char* what;
        std::function<void(KynTypedValue&)> set;
        Reads expected;
    };
    // Expected values stand in the order of the Reads fields: int32, bool, float, double, int64,
    // uint64, narrow, wide. A number must answer to its own accessor and to no other, while text
    // answers to both string accessors. The 64-bit samples lie beyond the next smaller range:
    // -5000000000 does not fit 32 bits, and 18446744073709551615 does not fit a signed 64-bit
    // integer.
    const Case cases[] = {
        {"int32", [](KynTypedValue& v) { v.SetInt32(-7); }, {"-7", "-", "-", "-", "-", "-", "-", u"-"}},
        {"uint32 is not int32",
         [](KynTypedValue& v) { v.SetUInt32(7); },
         {"-", "-", "-", "-", "-", "-", "-", u"-"}},
        {"bool", [](KynTypedValue& v) { v.SetBool(true); }, {"-", "true", "-", "-", "-", "-", "-", u"-"}},
        {"float",
         [](KynTypedValue& v) { v.SetFloat(0.5f); },
         {"-", "-", "0.500000", "-", "-", "-", "-", u"-"}},
        {"double is not float",
         [](KynTypedValue& v) { v.SetDouble(0.5); },
         {"-", "-", "-", "0.500000", "-", "-", "-", u"-"}},
        {"int64",
         [](KynTypedValue& v) { v.SetInt64(-5000000000LL); },
         {"-", "-", "-", "-", "-5000000000", "-", "-", u"-"}},
        {"uint64",
         [](KynTypedValue& v) { v.SetUInt64(std::numeric_limits<uint64_t>::max()); },
         {"-", "-", "-", "-", "-", "18446744073709551615", "-", u"-"}},
        {"null", [](KynTypedValue& v) { v.SetNone(); }, {"-", "-", "-", "-", "-", "-", "-", u"-"}},
        {"unset", [](KynTypedValue&) {}, {"-", "-", "-", "-", "-", "-", "-", u"-"}},
        {"blob", [](KynTypedValue& v) { v.SetBlob("ab", 2); }, {"-", "-", "-", "-", "-", "-", "-", u"-"}},
        // Wide text narrows by low bytes: U+0141 keeps 0x41.
        {"wide narrowed",
         [](KynTypedValue& v) { v.SetWString(std::u16string(u"Ab\u0141")); },
         {"-", "-", "-", "-", "-", "-", "AbA", u"Ab\u0141"}},
        // Narrow text widens byte by byte: 0xE9 becomes U+00E9.
        {"narrow widened",
         [](KynTypedValue& v) { v.SetString(std::string("caf\xE9")); },
         {"-", "-", "-", "-", "-", "-", "caf\xE9", u"caf\u00E9"}},
        {"narrow stops at zero",
         [](KynTypedValue& v) { v.SetString(std::string("ab\0cd", 5)); },
         {"-", "-", "-", "-", "-", "-", "ab", u"ab"}},
        {"wide stops at zero",
         [](KynTypedValue& v) { v.SetWString(std::u16string(u"ab\0cd", 5)); },
         {"-", "-", "-", "-", "-", "-", "ab", u"ab"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Reads got = ReadAll(RowWith(c.set));
        EXPECT_EQ(got.int32, c.expected.int32);
        EXPECT_EQ(got.boolean, c.expected.boolean);
        EXPECT_EQ(got.flt, c.expected.flt);
        EXPECT_EQ(got.dbl, c.expected.dbl);
        EXPECT_EQ(got.int64, c.expected.int64);
        EXPECT_EQ(got.uint64, c.expected.uint64);
        EXPECT_EQ(got.narrow, c.expected.narrow);
        EXPECT_TRUE(got.wide == c.expected.wide);
    }
}

TEST(KYNDBRowAccessors, MissingTableColumnOrRowLeavesTheDefault)
{
    const TMapTableColumns row = RowWith([](KynTypedValue& v) { v.SetInt32(3); });
    // A value the cell does not hold, so that a write by one of the five failed lookups shows at
    // the check after them.
    int32_t value = 42;
    EXPECT_FALSE(GetDBValueInt32(&row, u"Other", u"c", value));
    EXPECT_FALSE(GetDBValueInt32(&row, u"T", u"other", value));
    // Names are exact: the table and the column differ from the stored ones only in letter case.
    EXPECT_FALSE(GetDBValueInt32(&row, u"t", u"c", value));
    EXPECT_FALSE(GetDBValueInt32(&row, u"T", u"C", value));
    EXPECT_FALSE(GetDBValueInt32(nullptr, u"T", u"c", value));
    EXPECT_EQ(value, 42);
    // The same variable and row succeed with the exact names, so the misses above come from the
    // lookup and not from the cell.
    EXPECT_TRUE(GetDBValueInt32(&row, u"T", u"c", value));
    EXPECT_EQ(value, 3);
}

TEST(KYNDBRowAccessors, RowOfSeveralTablesReadsEachTablesColumns)
{
    TMapTableColumns row;
    // Both tables have an id column; the table name alone tells 1 from 99.
    row[u"Objects"][u"id"].SetInt32(1);
    row[u"RenderComponent"][u"id"].SetInt32(99);
    int32_t objects = 0, render = 0;
    EXPECT_TRUE(GetDBValueInt32(&row, u"Objects", u"id", objects));
    EXPECT_TRUE(GetDBValueInt32(&row, u"RenderComponent", u"id", render));
    EXPECT_EQ(objects, 1);
    EXPECT_EQ(render, 99);
}

} // namespace
