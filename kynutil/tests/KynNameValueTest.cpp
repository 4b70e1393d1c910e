/*
 * Checks the typed values, the name-value set built on them, its text form, its iterators and its
 * import from variants. A KynTypedValue holds one value with a type code and has strict getters,
 * while KynNameValue maps case-sensitive keys to such values and converts between some kinds when
 * reading. Many tests are tables whose rows store or parse something and compare the result with
 * the expected type and text. The dump test goes through the process-wide logger, to which it adds
 * a reporter that stays registered.
 */
#include "kynutil/KynNameValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynVariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{

// A bool read from text is a number: zero is false, any other number true, words are no numbers.
TEST(KynTypedValue, BoolFromTextIsAnyNonZeroNumber)
{
    // Only the leading integer counts. " 7x" skips the space, reads 7 and ignores the rest, while
    // "0.5" stops at the dot, reads 0 and gives false. A number too large for 64 bits still counts
    // as non-zero.
    const struct
    {
        const char16_t* text;
        bool expected;
    } cases[] = {
        {u"0", false},  {u"1", true},     {u"2", true}, {u"-1", true},   {u" 7x", true},
        {u"00", false}, {u"true", false}, {u"", false}, {u"0.5", false}, {u"99999999999999999999", true},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        KynTypedValue value;
        value.FromWString(KynTypedValue::kBool, cases[i].text);
        // Starting from the opposite of the expected result makes the row fail if the getter
        // returns true without writing anything.
        bool read = !cases[i].expected;
        ASSERT_TRUE(value.GetBool(read));
        EXPECT_EQ(read, cases[i].expected);
    }
}

// The converting getters: one row per stored kind, one column per getter.
TEST(KynNameValue, GetterConversionTable)
{
    struct Row
    {
        const char* label;
        std::function<void(KynNameValue&)> store;
        int32_t asInt32;
        uint32_t asUInt32;
        bool asBool;
        int64_t asInt64;
        uint64_t asUInt64;
        float asFloat;
        double asDouble;
    };
    // The 32-bit kinds and bool convert to every integer getter but read as 0 through the float
    // and double ones. The 64-bit kinds read as 0 through the 32-bit getters, false as bool and 0
    // as double, yet they do convert to float. Negative numbers wrap when read unsigned: -5
    // becomes 2^32 - 5 = 4294967291. The uint32 maximum reads as int32 -1 but widens to int64 as
    // 4294967295, without sign extension. Text, none and a missing key all give zero.
    const Row rows[] = {
        {"int32 -5", [](KynNameValue& s) { s.SetInt32(u"k", -5); }, -5, 4294967291u, true, -5, uint64_t(-5),
         0, 0},
        {"uint32 max", [](KynNameValue& s) { s.SetUInt32(u"k", 4294967295u); }, -1, 4294967295u, true,
         4294967295LL, 4294967295ull, 0, 0},
        {"bool true", [](KynNameValue& s) { s.SetBool(u"k", true); }, 1, 1, true, 1, 1, 0, 0},
        {"int64", [](KynNameValue& s) { s.SetInt64(u"k", -3000000000LL); }, 0, 0, false, -3000000000LL,
         uint64_t(-3000000000LL), -3e9f, 0},
        {"uint64", [](KynNameValue& s) { s.SetUInt64(u"k", 1ull << 40); }, 0, 0, false, 1LL << 40, 1ull << 40,
         1099511627776.0f, 0},
        {"float", [](KynNameValue& s) { s.SetFloat(u"k", 1.5f); }, 0, 0, false, 0, 0, 1.5f, 1.5},
        {"double", [](KynNameValue& s) { s.SetDouble(u"k", 0.1); }, 0, 0, false, 0, 0, 0.1f, 0.1},
        {"wide text", [](KynNameValue& s) { s.SetWString(u"k", u"12"); }, 0, 0, false, 0, 0, 0, 0},
        {"none", [](KynNameValue& s) { s.SetNone(u"k"); }, 0, 0, false, 0, 0, 0, 0},
        {"missing", [](KynNameValue&) {}, 0, 0, false, 0, 0, 0, 0},
    };
    for (const auto& row : rows)
    {
        KynNameValue set;
        row.store(set);
        EXPECT_EQ(row.asInt32, set.GetInt32(u"k")) << row.label;
        EXPECT_EQ(row.asUInt32, set.GetUInt32(u"k")) << row.label;
        EXPECT_EQ(row.asBool, set.GetBool(u"k")) << row.label;
        EXPECT_EQ(row.asInt64, set.GetInt64(u"k")) << row.label;
        EXPECT_EQ(row.asUInt64, set.GetUInt64(u"k")) << row.label;
        EXPECT_EQ(row.asFloat, set.GetFloat(u"k")) << row.label;
        EXPECT_EQ(row.asDouble, set.GetDouble(u"k")) << row.label;
    }
}

TEST(KynNameValue, StringsBlobsAndBuffers)
{
    KynNameValue set;
    set.SetWString(u"wide", u"\u00E9\u4E2D");
    set.SetString(u"narrow", "\xE9x");
    set.SetInt32(u"number", 5);
    set.SetBlob(u"blob", "abc", 3);
    // Narrowing keeps the low byte of each character: U+00E9 gives E9, and U+4E2D gives 2D, which
    // is the hyphen.
    EXPECT_EQ("\xE9-", set.GetString(u"wide")) << "low byte";
    EXPECT_EQ(u"\u00E9x", set.GetWString(u"narrow")) << "byte widening";
    EXPECT_EQ(u"", set.GetWString(u"number"));
    // Blobs appear in text as base64, so the bytes of "abc" read YWJj, with the type code 12 in
    // front when asked for.
    EXPECT_EQ(u"YWJj", set.GetValueText(u"blob", false));
    EXPECT_EQ(u"12:YWJj", set.GetValueText(u"blob", true));
    std::unique_ptr<uint8_t[]> copy;
    ASSERT_EQ(3u, set.GetBlob(u"blob", copy));
    EXPECT_EQ('c', copy[2]);
    EXPECT_EQ(0u, set.GetBlob(u"wide", copy));
    EXPECT_EQ(3u, set.GetBlob(u"blob").size());

    char16_t buffer[8] = u"default";
    EXPECT_FALSE(set.GetWString(u"missing", buffer, 8));
    EXPECT_EQ(std::u16string(u"default"), buffer) << "a missing key keeps the caller's default";
    // The return value tells whether the key exists, not whether it holds text. A number therefore
    // returns true and overwrites the buffer with an empty string.
    EXPECT_TRUE(set.GetWString(u"number", buffer, 8));
    EXPECT_EQ(std::u16string(u""), buffer);
    set.SetWString(u"long", u"0123456789");
    // Eight characters of room hold seven of text and the terminator.
    EXPECT_TRUE(set.GetWString(u"long", buffer, 8));
    EXPECT_EQ(std::u16string(u"0123456"), buffer) << "cut to the buffer";
    char narrow[4];
    EXPECT_TRUE(set.GetString(u"narrow", narrow, 4));
    EXPECT_STREQ("\xE9x", narrow);
}

TEST(KynNameValue, TypedValueStrictGettersAndEquality)
{
    KynTypedValue v;
    EXPECT_EQ(-1, v.GetType());
    v.SetInt32(7);
    // The getters of a single value do not convert. On another kind they return false and leave
    // the output untouched, so the 9 must survive.
    float f = 9.0f;
    EXPECT_FALSE(v.GetFloat(f));
    EXPECT_EQ(9.0f, f);
    int32_t i = 0;
    EXPECT_TRUE(v.GetInt32(i));
    EXPECT_EQ(7, i);

    // Builds a finished value inside an expression, so that each table row can hold its operands
    // directly.
    auto make = [](std::function<void(KynTypedValue&)> set)
    {
        KynTypedValue value;
        set(value);
        return value;
    };
    // Equality crosses kinds within a family: narrow and wide text compare by their characters,
    // int32 -1 equals the uint32 maximum, which has the same 32 bits, and float equals double when
    // the numbers match. It does not cross from 32 to 64 bits, from blob to narrow text with the
    // same bytes, or from unset to none.
    const struct
    {
        const char* label;
        KynTypedValue a, b;
        bool equal;
    } cases[] = {
        {"narrow and wide abc", make([](auto& x) { x.SetString("abc"); }),
         make([](auto& x) { x.SetWString(u"abc"); }), true},
        {"int32 -1 and uint32 max", make([](auto& x) { x.SetInt32(-1); }),
         make([](auto& x) { x.SetUInt32(4294967295u); }), true},
        {"float and double 0.5", make([](auto& x) { x.SetFloat(0.5f); }),
         make([](auto& x) { x.SetDouble(0.5); }), true},
        {"int32 and int64", make([](auto& x) { x.SetInt32(1); }), make([](auto& x) { x.SetInt64(1); }),
         false},
        {"none and none", make([](auto& x) { x.SetNone(); }), make([](auto& x) { x.SetNone(); }), true},
        {"unset and none", KynTypedValue(), make([](auto& x) { x.SetNone(); }), false},
        {"blobs", make([](auto& x) { x.SetBlob("ab", 2); }), make([](auto& x) { x.SetBlob("ab", 2); }), true},
        {"blob and narrow", make([](auto& x) { x.SetBlob("ab", 2); }),
         make([](auto& x) { x.SetString("ab"); }), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.equal, c.a == c.b) << c.label;

    const KynTypedValue shortText = make([](auto& x) { x.SetWString(u"zz"); });
    const KynTypedValue longText = make([](auto& x) { x.SetWString(u"aaa"); });
    // Two characters sort before three, although z comes after a; the characters do not decide
    // between texts of different lengths.
    EXPECT_TRUE(shortText < longText) << "length first";
    EXPECT_TRUE(KynTypedValue() < shortText) << "unset sorts first";
    // Each kind is ordered by its own signedness. The bits of 4294967295 are those of -1, yet as
    // uint32 they sort after 1, while as int32 they sort before 0.
    EXPECT_TRUE(make([](auto& x) { x.SetUInt32(1); }) < make([](auto& x) { x.SetUInt32(4294967295u); }));
    EXPECT_TRUE(make([](auto& x) { x.SetInt32(-1); }) < make([](auto& x) { x.SetInt32(0); }));
}

TEST(KynNameValue, TypedValuesCopyMoveAndChangeKindWithTheirTexts)
{
    // A value keeps one text at a time: every change of kind, copy and move between the kinds that hold a
    // text and those that do not must carry the right one.
    std::vector<KynTypedValue> kinds(6);
    // The mix covers text both longer and shorter than the inline room, a blob with zero bytes
    // inside, where a terminator could not mark the end, and two kinds without text.
    kinds[0].SetWString(u"a wide text longer than the inline room");
    kinds[1].SetString("a narrow text longer than the inline room");
    kinds[2].SetBlob(std::vector<uint8_t>{0, 1, 2, 0, 3});
    kinds[3].SetInt64(-5);
    kinds[4].SetNone();
    kinds[5].SetWString(u"short");
    for (const KynTypedValue& from : kinds)
    {
        for (const KynTypedValue& to : kinds)
        {
            // Starting from a copy of the other kind makes each assignment replace existing
            // content. The nested loops run all 36 pairs, including those of a kind with itself.
            KynTypedValue copied = to;
            copied = from;
            EXPECT_TRUE(copied == from);
            EXPECT_EQ(copied.GetTag(), from.GetTag());
            KynTypedValue moved = to;
            KynTypedValue source = from;
            moved = std::move(source);
            EXPECT_TRUE(moved == from);
            KynTypedValue constructed(std::move(moved));
            EXPECT_TRUE(constructed == from);
            EXPECT_EQ(constructed.ToWString(), from.ToWString());
        }
    }
    // A value set from its own text, and one changing kind after kind.
    KynTypedValue value = kinds[0];
    const char16_t* own = nullptr;
    ASSERT_TRUE(value.GetWideData(own));
    // The temporary string copies the characters before the value is overwritten. The pointer
    // leads into the value's own storage and must not be used after this call.
    value.SetWString(std::u16string(own));
    EXPECT_TRUE(value == kinds[0]);
    value.SetString("narrow");
    value.SetWString(u"wide again");
    value.SetBlob(nullptr, 0);
    value.SetDouble(0.5);
    EXPECT_EQ(value.ToWString(), u"0.5");
    std::vector<KynTypedValue> grown;
    // Growing to 40 elements makes the vector reallocate several times, which relocates values of
    // every kind.
    for (int i = 0; i < 40; ++i)
        grown.push_back(kinds[size_t(i) % kinds.size()]);
    for (size_t i = 0; i < grown.size(); ++i)
        EXPECT_TRUE(grown[i] == kinds[i % kinds.size()]);
}

TEST(KynNameValue, TextForm)
{
    KynNameValue set;
    EXPECT_EQ(u"", set.WriteText());
    set.SetWString(u"NAME", u"abc");
    EXPECT_EQ(u"NAME=0:abc", set.WriteText()) << "no line feed after the last entry";
    set.SetFloat(u"SPEED", 1.5f);
    set.SetBool(u"ON", true);
    set.SetNone(u"NOTHING");
    set.SetFromText(u"UNSET", u"abc");
    // Each entry is written as key, equals sign, type code, colon and value, in key order rather
    // than in the order of the calls. Text without a colon was stored as unset, so its entry has
    // code -1 and no value.
    EXPECT_EQ(u"NAME=0:abc\nNOTHING=11:\nON=7:1\nSPEED=3:1.5\nUNSET=-1:", set.WriteText());

    // Commas and line feeds both end an entry, and only the first equals sign splits key from
    // value. The type is read as a number, so x gives 0, wide text. Codes 2 and 6 are stored as 1
    // and 5, while 10 leaves the key present but unset. Numbers skip leading spaces and stop at
    // the first unreadable character, and too large an int32 is held at 2147483647.
    const struct
    {
        const char* label;
        std::u16string text;
        std::u16string key;
        int32_t type;
        std::u16string value;
    } parsed[] = {
        {"comma cuts", u"A=1:5,B=0:x,y", u"B", 0, u"x"},
        {"int before comma", u"A=1:5,B=0:x,y", u"A", 1, u"5"},
        {"CR stops a number", u"A=1:5\r\n", u"A", 1, u"5"},
        {"CR stays in a wide string", u"A=0:x\r\n", u"A", 0, u"x\r"},
        {"narrow string", u"A=13:abc", u"A", 13, u"abc"},
        {"no colon is unset", u"A=abc", u"A", -1, u""},
        {"non-numeric type reads as 0", u"A=x:abc", u"A", 0, u"abc"},
        {"type 2 reads as int32", u"A=2:-7", u"A", 1, u"-7"},
        {"type 6 reads as uint32", u"A=6:-1", u"A", 5, u"4294967295"},
        {"type 10 is unset", u"A=10:5", u"A", -1, u""},
        {"leading spaces and junk", u"A=1: 42abc", u"A", 1, u"42"},
        {"nothing readable", u"A=4:abc", u"A", 4, u"0"},
        {"bool any non-zero number", u"A=7:2", u"A", 7, u"1"},
        {"float exponent", u"A=4:2.5e3x", u"A", 4, u"2500"},
        {"value with equals", u"A=0:x=y", u"A", 0, u"x=y"},
        {"blob", u"A=12:YWJj", u"A", 12, u"YWJj"},
        {"int32 saturates", u"A=1:99999999999", u"A", 1, u"2147483647"},
    };
    for (const auto& c : parsed)
    {
        KynNameValue s;
        s.ParseText(c.text.c_str());
        EXPECT_TRUE(s.HasKey(c.key)) << c.label;
        EXPECT_EQ(c.type, s.GetType(c.key)) << c.label;
        EXPECT_EQ(c.value, s.GetValueText(c.key, false)) << c.label;
    }
    KynNameValue merged;
    merged.SetInt32(u"KEEP", 1);
    // KEEP, A and B make three entries; the pieces y and C have no equals sign.
    merged.ParseText(u"A=1:5,B=0:x,y\nC");
    EXPECT_EQ(3u, merged.Size()) << "pieces without = are skipped; existing keys stay";
    merged.ParseText(u"");
    EXPECT_EQ(3u, merged.Size());

    KynNameValue roundTrip;
    roundTrip.ParseText(set.WriteText().c_str());
    EXPECT_EQ(set.WriteText(), roundTrip.WriteText());
}

TEST(KynNameValue, KeyOrderGroupsAndPrefixes)
{
    KynNameValue set;
    // Keys sort by character code and keep their case, so Z (90) comes before a (97), and Alpha
    // and alpha are separate entries.
    for (const char16_t* key : {u"Zeta", u"alpha", u"Alpha"})
        set.SetInt32(key, 1);
    std::vector<std::u16string> order;
    for (auto it = set.GetConstIterator(); !it.AtEnd(); it.Next())
        order.push_back(it.GetKey());
    EXPECT_EQ((std::vector<std::u16string>{u"Alpha", u"Zeta", u"alpha"}), order);

    KynNameValue cam;
    cam.SetFloat(u"cam.x", 1);
    cam.SetFloat(u"cam.y", 2);
    cam.SetInt32(u"cam.", 3);
    cam.SetInt32(u"other", 4);
    // Nothing is stored under "cam", but keys beginning with "cam." exist, so it is reported as a
    // group with type 10. The dot must follow directly, which is why "ca" is not a group.
    EXPECT_EQ(10, cam.GetType(u"cam"));
    EXPECT_EQ(-1, cam.GetType(u"ca"));
    EXPECT_EQ(-1, cam.GetType(u"zzz"));

    KynNameValue target;
    // With true the prefix is cut off, so "cam.x" arrives as "x", while "cam." would be left with
    // an empty key. With false the keys stay whole and all three entries are copied.
    cam.CopyInto(target, u"cam.", true);
    EXPECT_EQ(2u, target.Size());
    EXPECT_EQ(1.0f, target.GetFloat(u"x"));
    EXPECT_FALSE(target.HasKey(u"")) << "an entry keyed exactly by the prefix is skipped";
    KynNameValue kept;
    cam.CopyInto(kept, u"cam.", false);
    EXPECT_TRUE(kept.HasKey(u"cam.x"));
    EXPECT_EQ(3u, kept.Size());

    KynNameValue moved;
    cam.MoveInto(moved, u"cam.", true);
    EXPECT_EQ(1u, cam.Size()) << "the skipped entry is removed all the same";
    EXPECT_TRUE(cam.HasKey(u"other"));

    KynNameValue excluding;
    kept.SetInt32(u"z", 1);
    // The source holds "cam.", "cam.x", "cam.y" and "z" here, so only "z" passes.
    kept.CopyExcludingPrefix(excluding, u"cam.");
    EXPECT_EQ(1u, excluding.Size());
    EXPECT_EQ(2u, kept.RemovePrefix(u"cam.x") + kept.RemovePrefix(u"cam.y"));

    KynNameValue mine, theirs;
    mine.SetInt32(u"a", 1);
    mine.SetInt32(u"b", 2);
    theirs.SetUInt32(u"a", 1u); // equal across int32 and uint32
    theirs.SetInt32(u"b", 5);
    theirs.SetInt32(u"c", 9);
    // Only keys present in both sets are written, and the result tells whether any value changed.
    // Here a is equal already, b goes from 5 to 2, and c exists only in the target and stays. The
    // second call finds nothing different and returns false.
    EXPECT_TRUE(mine.CopyCommonValues(theirs));
    EXPECT_EQ(2, theirs.GetInt32(u"b"));
    EXPECT_EQ(9, theirs.GetInt32(u"c"));
    EXPECT_FALSE(mine.CopyCommonValues(theirs));
}

TEST(KynNameValue, Iterators)
{
    KynNameValue set;
    set.SetInt32(u"a", 1);
    set.SetWString(u"b", u"x");
    set.SetInt32(u"c", 3);
    auto it = set.GetIterator();
    // At the first entry a step back fails and leaves the iterator where it is.
    EXPECT_FALSE(it.Prev());
    EXPECT_EQ(1, it.GetInt32());
    EXPECT_TRUE(it.Next());
    EXPECT_EQ(u"0:x", it.GetValueText(true));
    // Writing through the iterator changes the entry in the set, including its kind, here from
    // wide text to double.
    it.SetDouble(2.5);
    EXPECT_EQ(2.5, set.GetDouble(u"b"));
    // Erasing moves the iterator on to the following entry and returns whether it has reached the
    // end. Here it lands on c, so the result is false.
    EXPECT_FALSE(it.Erase());
    EXPECT_EQ(u"c", it.GetKey());
    // Stepping from the last entry to the end still counts as a move and returns true; only a step
    // from the end itself returns false.
    EXPECT_TRUE(it.Next());
    EXPECT_TRUE(it.AtEnd());
    EXPECT_FALSE(it.Next());
    // At the end there is nothing to erase, so the call returns true and the set keeps its two
    // entries.
    EXPECT_TRUE(it.Erase());
    it.Rewind();
    EXPECT_EQ(u"a", it.GetKey());
    EXPECT_EQ(2u, set.Size());
}

// Captures what the set logs.
class CaptureReporter : public KynLogger::Reporter
{
public:
    explicit CaptureReporter(std::u16string& out) : Reporter(0), mOut(out) {}
    bool Log(const char16_t* text, int32_t) override
    {
        // Each message replaces the one before, so the dump test passes only if the whole dump
        // arrives in a single call.
        mOut = text;
        return true;
    }

private:
    std::u16string& mOut;
};

TEST(KynNameValue, Dump)
{
    // The process-wide logger keeps the reporter after this test, so what it writes into must outlive the
    // test.
    static std::u16string logged;
    GetKynLogger().AddReporter(std::make_unique<CaptureReporter>(logged));
    KynNameValue set;
    set.SetInt32(u"A", 5);
    set.Dump();
    EXPECT_EQ(u"KynNameValue Dump[Start]\n\t\t\t\tA : 5\n\t\t\tKynNameValue Dump [END]", logged);
}

} // namespace

namespace
{

TEST(KynNameValue, SetFromVariant)
{
    const uint8_t bytes[] = {1, 2, 3, 4};
    // Sets only the type tag; the matching member must be filled in afterwards, as the lines below
    // do.
    auto variant = [](uint16_t vt)
    {
        KynVariant v;
        v.vt = vt;
        return v;
    };
    KynVariant i2 = variant(KynVariant::VT_I2);
    i2.iVal = -2;
    KynVariant i4 = variant(KynVariant::VT_I4);
    i4.lVal = 70000;
    KynVariant r4 = variant(KynVariant::VT_R4);
    r4.fltVal = 0.5f;
    KynVariant r8 = variant(KynVariant::VT_R8);
    r8.dblVal = 0.25;
    KynVariant flag = variant(KynVariant::VT_BOOL);
    flag.boolVal = -1;
    KynVariant i8 = variant(KynVariant::VT_I8);
    i8.llVal = -5000000000LL;
    KynVariant date = variant(KynVariant::VT_DATE);
    date.date = 25569.5;
    KynVariant text = variant(KynVariant::VT_BSTR);
    text.bstrVal = u"name";
    // The upper bound is the last index, so 2 means three bytes. 1, 2, 3 encode to AQID, and
    // reading the fourth byte as well would change that text.
    KynVariant array = variant(KynVariant::VT_ARRAY | 17);
    array.arrayData = bytes;
    array.arrayUpperBound = 2;
    // A text variant with a null pointer is stored as none, just like the null and empty variants,
    // and not as empty text.
    KynVariant nullText = variant(KynVariant::VT_BSTR);
    nullText.bstrVal = nullptr;
    const struct
    {
        const char* label;
        KynVariant in;
        std::u16string text; // with type
    } cases[] = {
        {"null", variant(KynVariant::VT_NULL), u"11:"},
        {"empty", variant(KynVariant::VT_EMPTY), u"11:"},
        {"i2 sign-extends", i2, u"1:-2"},
        {"i4", i4, u"1:70000"},
        {"r4", r4, u"3:0.5"},
        {"r8", r8, u"4:0.25"},
        {"bool", flag, u"7:1"},
        {"i8", i8, u"8:-5000000000"},
        {"date", date, u"8:2746800"},
        {"text", text, u"0:name"},
        {"null text", nullText, u"11:"},
        {"array of upper bound plus one bytes", array, u"12:AQID"},
    };
    for (const auto& c : cases)
    {
        KynNameValue set;
        set.SetFromVariant(u"k", c.in);
        // The text with its type code checks both the chosen kind and the value in one comparison.
        EXPECT_EQ(c.text, set.GetValueText(u"k", true)) << c.label;
    }
}

} // namespace
