/*
 * Checks parsing, printing and ordering of versions, with the largest 32-bit value among the cases
 * to show that parts are unsigned.
 */
#include "XMLTestText.h"
#include "bricklib/Version.h"

#include <gtest/gtest.h>

namespace BrikTest
{
namespace
{

using BRIK::String;
using BRIK::Version;

// The expected parts count for failed cases too, since a failure keeps what was read.
struct ParseCase
{
    const char16_t* text;
    bool ok;
    Version parsed;
};

TEST(VersionTest, ParseReadsUpToFourParts)
{
    // "1..2" fails on the empty second part with major already 1, while "38.3x" succeeds and stops
    // before the "x". A number too large fails and leaves 4294967295 in its part.
    const ParseCase cases[] = {
        {u"5", true, Version(5, 0)},
        {u"1.2.3.4.5", true, Version(1, 2, 3, 4)},
        {u"1..2", false, Version(1, 0)},
        {u"4294967296", false, Version(4294967295u, 0)},
        {u"4294967295.1", true, Version(4294967295u, 1)},
        {u"38.3x", true, Version(38, 3)},
        {u"", false, Version()},
        {u"-1", false, Version(4294967295u, 0)},
    };
    for (const ParseCase& c : cases)
    {
        Version v;
        EXPECT_EQ(c.ok, v.Parse(String(c.text)));
        EXPECT_EQ(c.parsed, v);
    }
}

TEST(VersionTest, TextLeavesOutTrailingZeroParts)
{
    const std::pair<Version, const char16_t*> cases[] = {
        {Version(1, 0, 0, 3), u"1.0.0.3"},
        {Version(1, 2, 0, 0), u"1.2"},
        {Version(0, 0), u"0"},
        {Version(1, 0, 3, 0), u"1.0.3"},
        {Version(4294967295u, 0), u"4294967295"},
    };
    for (const auto& [version, text] : cases)
        EXPECT_EQ(text, Text(version.ToText()));
    // AppendText must keep the "v" that is already there.
    String appended(u"v");
    Version(4, 1).AppendText(appended);
    EXPECT_EQ(u"v4.1", Text(appended));
}

TEST(VersionTest, ComparesPartByPartUnsigned)
{
    EXPECT_TRUE(Version(37, 9) < Version(38, 0));
    EXPECT_TRUE(Version(38, 0) <= Version(38, 0));
    // The fourth part alone decides here.
    EXPECT_FALSE(Version(68, 0, 0, 1) <= Version(68, 0));
    // A huge minor does not outweigh the major.
    EXPECT_TRUE(Version(1, 4294967295u) < Version(2, 0));
    EXPECT_TRUE(Version(38, 2, 9) < Version(38, 3));
}

} // namespace
} // namespace BrikTest
