/*
 * Adds controls to a manager and compares the text rows it keeps for each group. Row lets expected
 * rows be written with visible separators, and RowsOf fetches what a group holds. The cases cover
 * the row formats, refused arguments, group order, repeated rows, NaN bounds and the longest row
 * that is kept.
 */
#include "kynlevel/QMControlManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
// Writes the separators visibly so that an expected row reads like the editor's text.
std::u16string Row(std::u16string text)
{
    // Since every pipe and tilde is replaced, a label or key in an expected row cannot contain
    // either one.
    for (char16_t& unit : text)
    {
        unit = unit == u'|' ? char16_t(31) : unit == u'~' ? char16_t(30) : unit;
    }
    return text;
}

// A missing group yields an empty list, so use HasControlGroup where absent and empty must be told
// apart.
QMControlManager::Rows RowsOf(const QMControlManager& controls, const std::u16string& group)
{
    auto found = controls.GetGroups().find(group);
    return found == controls.GetGroups().end() ? QMControlManager::Rows() : found->second;
}
} // namespace

TEST(QMControlManager, FormatsEachRowKindAndRefusesBadLimits)
{
    QMControlManager controls;
    // Two active bounds need the minimum below the maximum, so 5 and 5 is refused. The next call
    // switches the maximum off and is kept, with the unused 5 still written into the row.
    controls.AddIntControl(u"g", u"k", u"l", true, 5, true, 5);
    controls.AddIntControl(u"g", u"k", u"l", true, 5, false, 5);
    controls.AddFloatControl(u"g", u"f", u"F", false, 0.0f, true, 2.5f);
    controls.AddFloatControl(u"g", u"f", u"F", true, 3.0f, true, 2.5f);
    controls.AddStringControl(u"g", u"s", u"S", 0);
    controls.AddStringControl(u"g", u"s", u"S", 128);
    controls.AddBoolControl(u"g", u"b", u"B");
    controls.AddBoolControl(u"g", nullptr, u"B");
    // One value for two labels is refused, as is the empty list after it; only lists of equal,
    // nonzero length become label and value pairs.
    controls.AddRadioControl(u"g", u"r", u"R", {u"x", u"y"}, {1});
    controls.AddRadioControl(u"g", u"r", u"R", {}, {});
    controls.AddRadioControl(u"g", u"r", u"R", {u"x", u"y"}, {1, 2});
    // Eleven calls leave five rows, in the order they were added.
    const QMControlManager::Rows expected = {Row(u"INT|k|l|true|5|false|5"),
                                             Row(u"FLOAT|f|F|false|0.00|true|2.50"), Row(u"STRING|s|S|128"),
                                             Row(u"BOOL|b|B"), Row(u"RADIO|r|R|x~1~y~2")};
    EXPECT_EQ(RowsOf(controls, u"g"), expected);
}

TEST(QMControlManager, GroupsAreOrderedByNameAndHoldEachRowOnce)
{
    QMControlManager controls;
    // The second "b" repeats the same key and label and must add nothing. Names sort by character
    // code, so "A" (65) comes before "a" (97).
    for (const char16_t* group : {u"b", u"A", u"a", u"b"})
    {
        controls.AddBoolControl(group, u"k", u"l");
    }
    std::vector<std::u16string> names;
    for (const auto& group : controls.GetGroups())
    {
        names.push_back(group.first);
        EXPECT_EQ(group.second.size(), 1u);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"a", u"b"}));
    EXPECT_TRUE(controls.HasControlGroup(u"a"));
    EXPECT_FALSE(controls.HasControlGroup(nullptr));
    controls.RemoveControlGroup(u"a");
    EXPECT_FALSE(controls.HasControlGroup(u"a"));
}

TEST(QMControlManager, ANaNBoundIsKeptAndARowFitsItsBufferOrIsLeftOut)
{
    QMControlManager controls;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN bound compares unordered, which is not "at least the maximum": the row is kept.
    controls.AddFloatControl(u"n", u"lo", u"L", true, nan, true, 1.0f);
    controls.AddFloatControl(u"n", u"hi", u"H", true, 0.0f, true, nan);
    // Fatal on a mismatch, because the next line indexes the first row.
    ASSERT_EQ(RowsOf(controls, u"n").size(), 2u);
    // Only the start of the row is compared, since the text printed for a NaN can differ between C
    // libraries.
    EXPECT_EQ(RowsOf(controls, u"n")[0].rfind(Row(u"FLOAT|lo|L|true|"), 0), 0u);

    // "BOOL", two separators and the key "k" leave 2,041 characters for the label of a 2,047-character row.
    const std::u16string fits(2047 - 7, u'x');
    controls.AddBoolControl(u"long", u"k", fits.c_str());
    ASSERT_EQ(RowsOf(controls, u"long").size(), 1u);
    // The whole row is 4 + 1 + 1 + 1 + 2040 = 2047 characters.
    EXPECT_EQ(RowsOf(controls, u"long")[0].size(), 2047u);
    const std::u16string tooLong(2048 - 7, u'y');
    // One character more makes 2048, and the row is dropped whole rather than cut short, so the
    // group still holds one.
    controls.AddBoolControl(u"long", u"k", tooLong.c_str());
    EXPECT_EQ(RowsOf(controls, u"long").size(), 1u);
}
