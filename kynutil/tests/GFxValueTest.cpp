/*
 * Checks how a GFxValue changes kind, grows into trees, copies and compares. The trees are built
 * through GetOrCreateMember and GetOrCreateElement, which turn a value of another kind into a
 * container, and are read back through FindMember and GetElement. Plain copies are set against
 * SharedCopy, whose results must read the same and part from the original when either side is
 * changed. The pair list mode belongs to the value holding it: setters keep it and assignment does
 * not carry it over.
 */
#include "kynutil/GFxValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// Builds a number in one expression, for use as a temporary in the case table of IsEqual.
GFxValue Number(double n)
{
    GFxValue v;
    v.SetNumber(n);
    return v;
}

TEST(GFxValue, KindsAndReaders)
{
    GFxValue v;
    EXPECT_EQ(GFxValue::VT_Undefined, v.GetType());
    EXPECT_TRUE(v.IsEmpty());
    v.SetBoolean(true);
    EXPECT_TRUE(v.GetBool());
    EXPECT_EQ(0.0, v.GetNumber()) << "no conversion between kinds";
    v.SetInt(-3);
    EXPECT_EQ(-3.0, v.GetNumber());
    EXPECT_FALSE(v.GetBool()) << "a number is true only above 0";
    // Above INT32_MAX (2147483647), so a detour through a signed 32-bit integer would show as a
    // negative number.
    v.SetUInt(4000000000u);
    EXPECT_EQ(4000000000.0, v.GetNumber());
    EXPECT_TRUE(v.GetBool());
    v.SetString("");
    EXPECT_FALSE(v.IsEmpty()) << "an empty string is a value";
    EXPECT_EQ(0u, v.GetSize());
    // Three UTF-16 code units, one for U+4E2D and two for the letters; as UTF-8 the same text
    // would take five bytes. The narrow reader gives null for wide text instead of converting it.
    v.SetStringW(u"\u4E2Dab");
    EXPECT_EQ(3u, v.GetSize());
    EXPECT_EQ(nullptr, v.GetString());
    EXPECT_EQ(std::u16string(u"\u4E2Dab"), v.GetStringW());
    v.SetNull();
    EXPECT_TRUE(v.IsEmpty());

    GFxValue object;
    // Merely asking for the member creates it, so the object is not empty although x was never
    // given a value.
    object.GetOrCreateMember("x");
    EXPECT_FALSE(object.IsEmpty());
    GFxValue emptyObject;
    emptyObject.GetOrCreateElement(0);
    emptyObject.GetOrCreateMember("a").SetNumber(1);
    EXPECT_EQ(GFxValue::VT_Object, emptyObject.GetType()) << "turned into an object";
}

TEST(GFxValue, Int64TravelsAsDecimalText)
{
    // A double holds 53 significant bits, so 1152921504606846977 (2^60 + 1) would come back as
    // 2^60 if it travelled as a number. The magnitude of INT64_MIN does not fit in int64_t, and
    // UINT64_MAX would read as -1 if taken as signed.
    const struct
    {
        GFxValue value;
        const char* text;
    } cases[] = {
        {GFxValue::GFxValueFromInt64(-1), "-1"},
        {GFxValue::GFxValueFromInt64(INT64_MIN), "-9223372036854775808"},
        {GFxValue::GFxValueFromInt64(1152921504606846977LL), "1152921504606846977"},
        {GFxValue::GFxValueFromUInt64(UINT64_MAX), "18446744073709551615"},
        {GFxValue::GFxValueFromUInt64(0), "0"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GFxValue::VT_String, c.value.GetType());
        EXPECT_STREQ(c.text, c.value.GetString());
    }
    GFxValue v;
    v.SetPairList(true);
    v.SetInt64AsString(-42);
    EXPECT_STREQ("-42", v.GetString());
    EXPECT_TRUE(v.IsPairList()) << "setters keep the mode";
    v.SetUInt64AsString(7);
    EXPECT_STREQ("7", v.GetString());
}

TEST(GFxValue, MembersElementsAndDeepCopy)
{
    GFxValue number = Number(5);
    number.GetOrCreateMember("a").SetNumber(1);
    EXPECT_EQ(GFxValue::VT_Object, number.GetType()) << "the number is lost";
    EXPECT_EQ(1u, number.GetSize());

    GFxValue array;
    // Index 5 on an undefined value creates elements 0 to 5, the skipped ones undefined.
    // GetElement does not grow the array: index 6 gives null.
    GFxValue& last = array.GetOrCreateElement(5);
    EXPECT_EQ(6u, array.GetSize());
    EXPECT_EQ(&last, array.GetElement(5));
    EXPECT_EQ(GFxValue::VT_Undefined, array.GetElement(0)->GetType());
    EXPECT_EQ(nullptr, array.GetElement(6));

    GFxValue result;
    // Element 1 is asked for first and brings element 0 with it. The later request for element 0
    // finds it there, and the second "resolutions" finds the existing member, so the member count
    // stays 2.
    result.GetOrCreateMember("resolutions").GetOrCreateElement(1).GetOrCreateMember("width").SetNumber(1280);
    result.GetOrCreateMember("name").AssignString("modes");
    result.GetOrCreateMember("resolutions").GetOrCreateElement(0).GetOrCreateMember("width").SetNumber(800);
    EXPECT_EQ(2u, result.GetMemberCount());
    EXPECT_EQ("resolutions", result.GetMemberName(0)) << "insertion order";
    EXPECT_EQ("name", result.GetMemberName(1));

    GFxValue copy;
    {
        GFxValue source = result;
        copy = source;
        source.GetOrCreateMember("resolutions").GetOrCreateElement(0).GetOrCreateMember("width").SetNumber(1);
    }
    EXPECT_EQ(800.0, copy.FindMember("resolutions")->GetElement(0)->FindMember("width")->GetNumber());
    EXPECT_EQ(1280.0, copy.FindMember("resolutions")->GetElement(1)->FindMember("width")->GetNumber());
    EXPECT_TRUE(copy.IsEqual(result));

    GFxValue& self = copy;
    copy = self;
    EXPECT_TRUE(copy.IsEqual(result)) << "self-assignment changes nothing";
    // Assigning a value's own member over it keeps the member's content.
    copy = *copy.FindMember("resolutions");
    EXPECT_EQ(GFxValue::VT_Array, copy.GetType());
    EXPECT_EQ(2u, copy.GetSize());
}

TEST(GFxValue, PairListAppendsRecords)
{
    GFxValue list;
    list.SetPairList(true);
    // In this mode a repeated name does not find the earlier member. The list becomes an array of
    // two records, {name: a, value: 1} and {name: a, value: 2}, and the returned reference is the
    // record's value. The first value is set before the second call because growing the array may
    // move its elements.
    GFxValue& first = list.GetOrCreateMember("a");
    first.SetNumber(1);
    GFxValue& second = list.GetOrCreateMember("a");
    second.SetNumber(2);
    ASSERT_EQ(GFxValue::VT_Array, list.GetType());
    ASSERT_EQ(2u, list.GetSize());
    for (uint32_t i = 0; i < 2; ++i)
    {
        const GFxValue& record = *list.GetElement(i);
        EXPECT_EQ(GFxValue::VT_Object, record.GetType());
        EXPECT_STREQ("a", record.FindMember("name")->GetString());
        EXPECT_EQ(i + 1.0, record.FindMember("value")->GetNumber());
        EXPECT_TRUE(record.FindMember("value")->IsPairList());
    }
    EXPECT_TRUE(second.IsPairList());
    GFxValue copy;
    copy = list;
    EXPECT_FALSE(copy.IsPairList()) << "the mode is not copied";
}

TEST(GFxValue, IsEqual)
{
    auto pair = [](bool numberFirst)
    {
        GFxValue v;
        GFxValue& b = v.GetOrCreateElement(1); // grown first: growing moves the elements
        GFxValue& a = v.GetOrCreateElement(0);
        if (numberFirst)
        {
            a.SetNumber(1);
            b.SetString("a");
        }
        else
        {
            a.SetString("a");
            b.SetNumber(1);
        }
        return v;
    };
    GFxValue x1, x2, xy;
    x1.GetOrCreateMember("x").SetBoolean(true);
    x2.GetOrCreateMember("x").SetBoolean(true);
    xy.GetOrCreateMember("x").SetBoolean(true);
    xy.GetOrCreateMember("y").SetBoolean(true);
    GFxValue yx;
    yx.GetOrCreateMember("y").SetBoolean(true);
    yx.GetOrCreateMember("x").SetBoolean(true);
    GFxValue nullArray1, nullArray2, emptyArray1;
    nullArray1.GetOrCreateElement(0).SetNull();
    nullArray2.GetOrCreateElement(0).SetNull();
    emptyArray1.GetOrCreateElement(0);
    GFxValue none1, none2, t;
    t.SetBoolean(true);

    // Members are matched by name and elements by index. NaN and undefined differ from their like,
    // and so does an array holding null or undefined. The row that compares emptyArray1 with
    // itself shows that being the same object is no shortcut to equality.
    const struct
    {
        const char* label;
        // The temporaries in the table live as long as the array, because brace initialisation
        // binds them directly to these references.
        const GFxValue& a;
        const GFxValue& b;
        bool equal;
    } cases[] = {
        {"same elements", pair(true), pair(true), true},
        {"other order", pair(true), pair(false), false},
        {"same object", x1, x2, true},
        {"extra member", x1, xy, false},
        {"member order does not matter", xy, yx, true},
        {"number and boolean", Number(1), t, false},
        {"zero and minus zero", Number(0.0), Number(-0.0), true},
        {"NaN", Number(std::nan("")), Number(std::nan("")), false},
        {"undefined", none1, none2, false},
        {"null elements", nullArray1, nullArray2, false},
        {"undefined elements", emptyArray1, emptyArray1, false},
        {"wide text", GFxValue::FromStringW(u"ab"), GFxValue::FromStringW(u"ab"), true},
        {"narrow and wide", GFxValue::FromString("ab"), GFxValue::FromStringW(u"ab"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.equal, c.a.IsEqual(c.b)) << c.label;
}

} // namespace

TEST(GFxValue, SharedCopiesReadAsDeepCopiesAndPartOnChange)
{
    GFxValue tree;
    tree.GetOrCreateMember("list").GetOrCreateElement(0).GetOrCreateMember("name").SetString("first");
    tree.GetOrCreateMember("list").GetOrCreateElement(1).SetNumber(2);
    tree.GetOrCreateMember("count").SetNumber(1);
    // Copied before anything is shared, as an independent record of the first state.
    const GFxValue deep = tree;

    GFxValue shared = tree.SharedCopy();
    EXPECT_TRUE(shared.IsEqual(deep));
    // A change at any depth of either side stays on that side.
    shared.GetOrCreateMember("list").GetOrCreateElement(0).GetOrCreateMember("name").SetString("changed");
    EXPECT_STREQ("first", tree.FindMember("list")->GetElement(0)->FindMember("name")->GetString());
    // Index 1 is count, by insertion order. Write access by index has to part the two sides just
    // as access by name does.
    tree.GetMemberValue(1).SetNumber(5);
    EXPECT_EQ(1.0, shared.FindMember("count")->GetNumber());
    EXPECT_EQ(5.0, tree.FindMember("count")->GetNumber());

    GFxValue again = tree.SharedCopy();
    again.GetOrCreateMember("list").SetUndefined();
    EXPECT_EQ(2u, tree.FindMember("list")->GetSize()) << "emptying a shared array leaves the other holder's";
    GFxValue third = tree.SharedCopy();
    tree = GFxValue();
    EXPECT_EQ(2u, third.FindMember("list")->GetSize()) << "the last holder keeps the tree";
    EXPECT_STREQ("first", third.FindMember("list")->GetElement(0)->FindMember("name")->GetString());

    // Deep copies of a shared value are deep.
    GFxValue copy = third;
    third.GetOrCreateMember("list").GetOrCreateElement(1).SetNumber(9);
    EXPECT_EQ(2.0, copy.FindMember("list")->GetElement(1)->GetNumber());
}
