/*
 * Pins down how typed values order, compare, turn into text and hand out their stored data, and
 * how a row map keyed by named values depends on that order. Most tests fill a table of labelled
 * cases and loop over it, with SCOPED_TRACE naming the row that failed. Ordering, value equality
 * and Equals are three separate relations here: two values may be equal and still sort apart, so a
 * change to one must be checked against the others. The tests share no state beyond the Make
 * helper.
 */
#include "database/KynNamedValue.h"
#include "database/TMapMappedObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{

// Runs the setter on a fresh, unset value and returns it, so that a table row can build its value
// in a single expression.
KynTypedValue Make(const std::function<void(KynTypedValue&)>& set)
{
    KynTypedValue value;
    set(value);
    return value;
}

// Neighbours are compared in both directions, so a new row must go exactly where its kind and
// value belong. The table fixes the kinds in the order unset, null, bool, int32, uint32, int64,
// uint64, float, double, narrow, wide, blob.
TEST(KynTypedValueOrder, KindFirstThenValueWithinTheKind)
{
    // Each value orders strictly before the next.
    const std::vector<std::pair<const char*, KynTypedValue>> ascending = {
        {"unset", KynTypedValue()},
        {"null", Make([](KynTypedValue& v) { v.SetNone(); })},
        {"false", Make([](KynTypedValue& v) { v.SetBool(false); })},
        {"true", Make([](KynTypedValue& v) { v.SetBool(true); })},
        {"int32 min", Make([](KynTypedValue& v) { v.SetInt32(std::numeric_limits<int32_t>::min()); })},
        {"int32 -1", Make([](KynTypedValue& v) { v.SetInt32(-1); })},
        {"int32 5", Make([](KynTypedValue& v) { v.SetInt32(5); })},
        {"uint32 1", Make([](KynTypedValue& v) { v.SetUInt32(1); })},
        {"uint32 max", Make([](KynTypedValue& v) { v.SetUInt32(std::numeric_limits<uint32_t>::max()); })},
        // Every int64 key orders after every 32-bit key, whatever the numbers.
        {"int64 -9", Make([](KynTypedValue& v) { v.SetInt64(-9); })},
        {"int64 5", Make([](KynTypedValue& v) { v.SetInt64(5); })},
        {"uint64 2", Make([](KynTypedValue& v) { v.SetUInt64(2); })},
        {"uint64 max", Make([](KynTypedValue& v) { v.SetUInt64(std::numeric_limits<uint64_t>::max()); })},
        {"float -0.5", Make([](KynTypedValue& v) { v.SetFloat(-0.5f); })},
        {"float 0.25", Make([](KynTypedValue& v) { v.SetFloat(0.25f); })},
        {"double 0.1", Make([](KynTypedValue& v) { v.SetDouble(0.1); })},
        // Shorter text first: "b" before "aa".
        {"narrow b", Make([](KynTypedValue& v) { v.SetString("b"); })},
        {"narrow aa", Make([](KynTypedValue& v) { v.SetString("aa"); })},
        {"narrow \\xE9a", Make(
                              [](KynTypedValue& v)
                              {
                                  // The literal is split because a hex escape takes in all hex
                                  // digits that follow, and "a" is one. The row also needs bytes
                                  // compared as unsigned: 0xE9 is 233 and sorts after "a" (97),
                                  // while as a signed char it would be -23 and sort before "aa".
                                  v.SetString("\xE9"
                                              "a");
                              })},
        {"wide b", Make([](KynTypedValue& v) { v.SetWString(u"b"); })},
        {"wide aa", Make([](KynTypedValue& v) { v.SetWString(u"aa"); })},
        {"wide ab", Make([](KynTypedValue& v) { v.SetWString(u"ab"); })},
        {"blob ff", Make([](KynTypedValue& v) { v.SetBlob("\xFF", 1); })},
        {"blob 0000", Make([](KynTypedValue& v) { v.SetBlob("\0\0", 2); })},
    };
    // Writing i + 1 < size() rather than i < size() - 1 avoids unsigned wraparound on an empty
    // table.
    for (size_t i = 0; i + 1 < ascending.size(); ++i)
    {
        SCOPED_TRACE(std::string(ascending[i].first) + " < " + ascending[i + 1].first);
        EXPECT_TRUE(ascending[i].second < ascending[i + 1].second);
        // The reverse must be false as well, since a comparison that answers true both ways would
        // break the ordered containers.
        EXPECT_FALSE(ascending[i + 1].second < ascending[i].second);
    }
    // A value must not sort before itself, and that includes the unset one.
    EXPECT_FALSE(KynTypedValue() < KynTypedValue());
}

// A text key ends at its first zero, as every reader of the value does: what follows it neither orders nor
// tells keys apart, while the stored count still orders first. Blobs compare every byte.
TEST(KynTypedValueOrder, TextKeysEndAtTheirFirstZero)
{
    // When equal is true, aFirst is false: keys that match may not sort apart within one kind.
    struct Case
    {
        const char* what;
        KynTypedValue a, b;
        bool equal, aFirst;
    };
    // The length is passed on explicitly, because building a string from a bare pointer would stop
    // at the first zero and lose the part under test.
    const auto narrow = [](const char* text, size_t n)
    { return Make([=](KynTypedValue& v) { v.SetString(std::string(text, n)); }); };
    const auto wide = [](const char16_t* text, size_t n)
    { return Make([=](KynTypedValue& v) { v.SetWString(std::u16string(text, n)); }); };
    // The stored count decides first: "aa" (2) sorts before "a\0b" (3), although the latter's text
    // ends after one character. With equal counts the text up to the zero decides, so "ab\0" sorts
    // before "ac\0" while "a\0b" and "a\0c" tie.
    const Case cases[] = {
        {"narrow a0b ~ a0c", narrow("a\0b", 3), narrow("a\0c", 3), true, false},
        {"narrow a0c ~ a0b", narrow("a\0c", 3), narrow("a\0b", 3), true, false},
        {"wide a0b ~ a0c", wide(u"a\0b", 3), wide(u"a\0c", 3), true, false},
        {"narrow ab0 < ac0", narrow("ab\0", 3), narrow("ac\0", 3), false, true},
        {"narrow a0b, count 3, after aa", narrow("aa", 2), narrow("a\0b", 3), false, true},
        {"narrow \xE9 after a", narrow("a", 1), narrow("\xE9", 1), false, true},
        {"blob a0b < a0c", Make([](KynTypedValue& v) { v.SetBlob("a\0b", 3); }),
         Make([](KynTypedValue& v) { v.SetBlob("a\0c", 3); }), false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a < c.b, c.aFirst);
        // No row has b before a, so a new row must put its smaller key on the left.
        EXPECT_FALSE(c.b < c.a);
    }
}

TEST(KynTypedValueEquality, CrossKindRules)
{
    struct Case
    {
        const char* what;
        KynTypedValue a, b;
        bool equal;
    };
    // Signed and unsigned of one width match by bit pattern: int32 -1 equals uint32 4294967295,
    // although int32 keys sort before uint32 keys. Integers of different widths do not match even
    // for the same number. A float matches a double only if widening gives that very double: 0.5
    // is exact in both, but 0.1f widens to about 0.10000000149.
    const Case cases[] = {
        {"int32 -1 == uint32 max", Make([](KynTypedValue& v) { v.SetInt32(-1); }),
         Make([](KynTypedValue& v) { v.SetUInt32(4294967295u); }), true},
        {"int64 -1 == uint64 max", Make([](KynTypedValue& v) { v.SetInt64(-1); }),
         Make([](KynTypedValue& v) { v.SetUInt64(std::numeric_limits<uint64_t>::max()); }), true},
        {"int32 5 != int64 5", Make([](KynTypedValue& v) { v.SetInt32(5); }),
         Make([](KynTypedValue& v) { v.SetInt64(5); }), false},
        {"float 0.5 == double 0.5", Make([](KynTypedValue& v) { v.SetFloat(0.5f); }),
         Make([](KynTypedValue& v) { v.SetDouble(0.5); }), true},
        {"float 0.1 != double 0.1", Make([](KynTypedValue& v) { v.SetFloat(0.1f); }),
         Make([](KynTypedValue& v) { v.SetDouble(0.1); }), false},
        {"narrow abc == wide abc", Make([](KynTypedValue& v) { v.SetString("abc"); }),
         Make([](KynTypedValue& v) { v.SetWString(u"abc"); }), true},
        {"wide abc == narrow abc", Make([](KynTypedValue& v) { v.SetWString(u"abc"); }),
         Make([](KynTypedValue& v) { v.SetString("abc"); }), true},
        {"narrow abc != wide abd", Make([](KynTypedValue& v) { v.SetString("abc"); }),
         Make([](KynTypedValue& v) { v.SetWString(u"abd"); }), false},
        {"bool true != int32 1", Make([](KynTypedValue& v) { v.SetBool(true); }),
         Make([](KynTypedValue& v) { v.SetInt32(1); }), false},
        {"null == null", Make([](KynTypedValue& v) { v.SetNone(); }),
         Make([](KynTypedValue& v) { v.SetNone(); }), true},
        {"unset != null", KynTypedValue(), Make([](KynTypedValue& v) { v.SetNone(); }), false},
        {"unset == unset", KynTypedValue(), KynTypedValue(), true},
        {"blob == blob", Make([](KynTypedValue& v) { v.SetBlob("\0a", 2); }),
         Make([](KynTypedValue& v) { v.SetBlob("\0a", 2); }), true},
        {"blob != narrow", Make([](KynTypedValue& v) { v.SetBlob("a", 1); }),
         Make([](KynTypedValue& v) { v.SetString("a"); }), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a == c.b, c.equal);
    }
}

TEST(KynNamedValue, EqualsComparesNameKindAndValue)
{
    // Equals is stricter than == on the values: the name must match with its case, and the kind
    // must match too. The plain literal 5 is stored as int32.
    const KynNamedValue id5(u"id", 5);
    EXPECT_TRUE(id5.Equals(KynNamedValue(u"id", 5)));
    EXPECT_FALSE(id5.Equals(KynNamedValue(u"ID", 5)));
    EXPECT_FALSE(id5.Equals(KynNamedValue(u"id", 6)));
    KynTypedValue unsigned5;
    unsigned5.SetUInt32(5);
    // Equal by value, but of another kind.
    EXPECT_TRUE(id5.value == unsigned5);
    EXPECT_FALSE(id5.Equals(KynNamedValue(u"id", unsigned5)));
    EXPECT_TRUE(KynNamedValue().IsNoKey());
    EXPECT_EQ(KynNamedValue(u"n", std::u16string(u"x")).value.GetTag(), KynTypedValue::kWide);
    // The literal's C++ type picks the stored kind, so dropping the f suffix turns a float key
    // into a double key.
    EXPECT_EQ(KynNamedValue(u"n", 1.5f).value.GetTag(), KynTypedValue::kFloat);
    EXPECT_EQ(KynNamedValue(u"n", 1.5).value.GetTag(), KynTypedValue::kDouble);
    EXPECT_EQ(KynNamedValue(u"n", int64_t{1}).value.GetTag(), KynTypedValue::kInt64);
}

TEST(TMapMappedObjects, RowsOrderByKeyValueAndEqualKeysKeepInsertionOrder)
{
    TMapMappedObjects rows;
    // The tag numbers the rows by insertion, so reading the tags back in map order shows both the
    // sorting and how ties were settled.
    auto add = [&](const KynNamedValue& key, int32_t tag)
    {
        auto row = std::make_shared<TMapTableColumns>();
        (*row)[u"T"][u"tag"].SetInt32(tag);
        rows.emplace(key, std::move(row));
    };
    add(KynNamedValue(u"id", int64_t{1}), 1);
    add(KynNamedValue(u"id", 7), 2);
    add(KynNamedValue(u"other", 7), 3); // the key's name takes no part in the order
    add(KynNamedValue(u"id", 7), 4);
    add(KynNamedValue(), 5);
    add(KynNamedValue(u"id", -3), 6);
    std::vector<int32_t> order;
    for (const auto& [key, row] : rows)
    {
        int32_t tag = 0;
        row->at(u"T").at(u"tag").GetInt32(tag);
        order.push_back(tag);
    }
    // The unset key (5) comes first, then int32 -3 (6), then the three int32 7 keys in insertion
    // order (2, 3, 4). The int64 1 key (1) is last despite its small number, because kind outranks
    // value.
    EXPECT_EQ(order, (std::vector<int32_t>{5, 6, 2, 3, 4, 1}));
    // No row was added under this name, yet three match: lookup goes by the key's value alone.
    EXPECT_EQ(rows.count(KynNamedValue(u"whatever", 7)), 3u);
}

// The text form of a value and its reading back, as the world editor prints cells and the name/value forms
// carry them.
TEST(KynTypedValueText, TextFormsAndReadingBack)
{
    // byteSize is the size of the stored data, not of its text: wide "abc" takes 6 bytes at two
    // per character, and int32 -12 takes 4.
    struct Case
    {
        const char* what;
        KynTypedValue value;
        std::u16string text;
        int32_t byteSize;
    };
    // Floating values print with six significant digits, so 1/3 becomes 0.333333 and the text
    // cannot restore the exact double. Blobs print as base64: 00 FF 10 splits into the six-bit
    // groups 0, 15, 60, 16, giving "AP8Q". Null and unset both print as empty text, so the text
    // alone cannot tell them apart.
    const Case cases[] = {
        {"bool true", Make([](KynTypedValue& v) { v.SetBool(true); }), u"1", 1},
        {"int32", Make([](KynTypedValue& v) { v.SetInt32(-12); }), u"-12", 4},
        {"uint32", Make([](KynTypedValue& v) { v.SetUInt32(4294967295u); }), u"4294967295", 4},
        {"int64", Make([](KynTypedValue& v) { v.SetInt64(-5000000000LL); }), u"-5000000000", 8},
        {"uint64", Make([](KynTypedValue& v) { v.SetUInt64(18446744073709551615ull); }),
         u"18446744073709551615", 8},
        {"float 0.1", Make([](KynTypedValue& v) { v.SetFloat(0.1f); }), u"0.1", 4},
        {"double 1/3", Make([](KynTypedValue& v) { v.SetDouble(1.0 / 3.0); }), u"0.333333", 8},
        {"double 1e20", Make([](KynTypedValue& v) { v.SetDouble(1e20); }), u"1e+20", 8},
        {"narrow keeps text after a zero",
         Make([](KynTypedValue& v) { v.SetString(std::string("a\0b", 3)); }), std::u16string(u"a\0b", 3), 3},
        {"wide abc", Make([](KynTypedValue& v) { v.SetWString(u"abc"); }), u"abc", 6},
        {"blob", Make([](KynTypedValue& v) { v.SetBlob("\x00\xFF\x10", 3); }), u"AP8Q", 3},
        {"null", Make([](KynTypedValue& v) { v.SetNone(); }), u"", 0},
        {"unset", KynTypedValue(), u"", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.value.ToWString() == c.text);
        EXPECT_EQ(c.value.GetByteSize(), c.byteSize);
    }
}

TEST(KynTypedValueText, ReadingFromText)
{
    // One value is reused throughout, so each read must also replace the kind left by the one
    // before.
    KynTypedValue value;
    int32_t i32 = 0;
    // Parsing stops at the first character that is not part of the number and keeps what came
    // before it.
    value.FromWString(KynTypedValue::kInt32, u"12abc");
    ASSERT_TRUE(value.GetInt32(i32));
    EXPECT_EQ(i32, 12);
    // Text without a number still yields an int32, with value 0; the caller gets no sign of
    // failure from the value.
    value.FromWString(KynTypedValue::kInt32, u"abc");
    ASSERT_TRUE(value.GetInt32(i32));
    EXPECT_EQ(i32, 0);
    bool flag = true;
    value.FromWString(KynTypedValue::kBool, u"1");
    ASSERT_TRUE(value.GetBool(flag));
    EXPECT_TRUE(flag);
    // The word "true" reads as false, because a bool is read from the numeric form that ToWString
    // prints.
    value.FromWString(KynTypedValue::kBool, u"true");
    ASSERT_TRUE(value.GetBool(flag));
    EXPECT_FALSE(flag);
    float f = 0;
    value.FromWString(KynTypedValue::kFloat, u"  0.1");
    ASSERT_TRUE(value.GetFloat(f));
    EXPECT_EQ(f, 0.1f);
    std::string narrow;
    // A character too large for one byte keeps its low byte: U+0141 becomes 0x41, which is "A".
    value.FromWString(KynTypedValue::kNarrow, u"A\u0141");
    ASSERT_TRUE(value.GetString(narrow));
    EXPECT_EQ(narrow, "AA");
}

TEST(KynTypedValueText, AKindOutsideTheKnownOnesLeavesTheValue)
{
    KynTypedValue value;
    value.SetInt32(9);
    // These tags lie on both sides of the known kinds; for each, the earlier int32 9 must survive
    // with its kind.
    for (int32_t tag : {-2, 11, 255})
    {
        value.FromWString(tag, u"5");
        int32_t read = 0;
        ASSERT_TRUE(value.GetInt32(read));
        EXPECT_EQ(read, 9);
    }
    // Unset is a known kind, so unlike the tags above it does take effect: the text is ignored and
    // the value is cleared.
    value.FromWString(KynTypedValue::kUnset, u"5");
    EXPECT_EQ(value.GetTag(), KynTypedValue::kUnset);
}

TEST(KynTypedValueRaw, StoredCharactersAndBytesOfTheirOwnKindOnly)
{
    KynTypedValue narrow, wide, blob, number;
    narrow.SetString(std::string("a\0b", 3));
    wide.SetWString(std::u16string(u"x\0y", 3));
    blob.SetBlob("\x01\x02", 2);
    number.SetInt32(1);
    const char* narrowData = nullptr;
    const char16_t* wideData = nullptr;
    ASSERT_TRUE(narrow.GetNarrowData(narrowData));
    // The character reads hand back a pointer without a count, so the length comes from the test;
    // stopping at the first zero would see only "a".
    EXPECT_EQ(std::string(narrowData, 3), std::string("a\0b", 3));
    // The narrow data is followed by a terminating zero that is not part of its three characters.
    EXPECT_EQ(narrowData[3], '\0');
    ASSERT_TRUE(wide.GetWideData(wideData));
    EXPECT_TRUE(std::u16string(wideData, 3) == std::u16string(u"x\0y", 3));
    const void* bytes = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(blob.GetBlobData(bytes, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(static_cast<const uint8_t*>(bytes)[1], 2);
    // Each raw read answers only for its own kind, and writes nothing otherwise.
    narrowData = nullptr;
    // The pointers still hold the results of the successful reads, so they are cleared to let the
    // final checks show that a refused read left them alone.
    wideData = nullptr;
    bytes = nullptr;
    EXPECT_FALSE(wide.GetNarrowData(narrowData));
    EXPECT_FALSE(narrow.GetWideData(wideData));
    EXPECT_FALSE(narrow.GetBlobData(bytes, count));
    EXPECT_FALSE(number.GetNarrowData(narrowData));
    EXPECT_EQ(narrowData, nullptr);
    EXPECT_EQ(wideData, nullptr);
    EXPECT_EQ(bytes, nullptr);
}

TEST(KynTypedValueText, BlobRoundTripsThroughBase64Text)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 256; ++i)
    {
        // Counting down from 255 puts high bytes into the short prefixes too, and the full run
        // covers each byte value once.
        bytes.push_back(static_cast<uint8_t>(255 - i));
    }
    // Base64 works in groups of three bytes, so lengths 0 to 4 cover no data, both padded endings,
    // a full group and a group with a remainder.
    for (size_t length : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{4}, bytes.size()})
    {
        SCOPED_TRACE(length);
        KynTypedValue blob;
        blob.SetBlob(bytes.data(), length);
        KynTypedValue back;
        back.FromWString(KynTypedValue::kBlob, blob.ToWString());
        std::vector<uint8_t> read;
        // For length 0 the empty text must still come back as a blob of no bytes, not as an unset
        // value.
        ASSERT_TRUE(back.GetBlob(read));
        EXPECT_EQ(read, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)));
        EXPECT_TRUE(back == blob);
    }
}

} // namespace
