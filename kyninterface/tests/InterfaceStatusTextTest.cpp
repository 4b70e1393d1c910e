/*
 * Checks how a line is added to the status text: the helpers return whether they appended, put a
 * newline after each accepted line, and leave the text as it was on refusal.
 */
#include "kyninterface/InterfaceStatusText.h"

#include <gtest/gtest.h>

TEST(InterfaceStatusTextTest, LinesStopAtTheStatusLimit)
{
    struct Case
    {
        size_t existing;
        size_t textLength;
        bool appended;
    };
    // The length before the newline decides: 31990 + 10 = 32000 is accepted and leaves 32001
    // characters, while 31990 + 11 is refused.
    const Case cases[] = {
        {0, 0, true}, {31990, 10, true}, {31990, 11, false}, {32000, 0, true}, {32001, 0, false},
    };
    for (const Case& c : cases)
    {
        std::u16string status(c.existing, u'x');
        const std::u16string text(c.textLength, u'y');
        EXPECT_EQ(AppendStatusLine(status, text.c_str()), c.appended) << c.existing << "+" << c.textLength;
        EXPECT_EQ(status.size(), c.appended ? c.existing + c.textLength + 1 : c.existing);
    }
    std::u16string status = u"kept\n";
    EXPECT_FALSE(AppendStatusLine(status, nullptr));
    EXPECT_EQ(status, u"kept\n");
}

TEST(InterfaceStatusTextTest, FormattedLinesUseTheWidePrintfRules)
{
    std::u16string status;
    // Here %s takes a char16_t string and %S a narrow one.
    EXPECT_TRUE(AppendStatusLineF(status, u"zone %s: %d objects, %S", u"Harbor", 42, "ok"));
    EXPECT_EQ(status, u"zone Harbor: 42 objects, ok\n");
    EXPECT_FALSE(AppendStatusLineF(status, nullptr));
    EXPECT_FALSE(AppendStatusLineF(status, u""));
    EXPECT_EQ(status, u"zone Harbor: 42 objects, ok\n");

    // A line longer than the shared limit is cut, not dropped.
    status.clear();
    const std::u16string longText(3000, u'z');
    EXPECT_TRUE(AppendStatusLineF(status, u"%s", longText.c_str()));
    EXPECT_EQ(status, std::u16string(2047, u'z') + u"\n");

    // The formatted line still obeys the status limit.
    status.assign(31999, u'x');
    // 31999 + 2 passes 32000 and is refused; one digit fits exactly.
    EXPECT_FALSE(AppendStatusLineF(status, u"%d", 12));
    EXPECT_TRUE(AppendStatusLineF(status, u"%d", 1));
}
