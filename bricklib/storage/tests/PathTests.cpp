/*
 * Checks how path text is taken apart, matched against wildcards and resolved to directories and
 * files. The first two tests call PathComponents directly on tables of cases, while the other two
 * run on the memory volume that the fixture mounts under the root as "memory". Files are created
 * first through MakeFile, then reached again by relative paths, so the same splitting and
 * normalizing rules are seen from the outside.
 */
#include "StorageFixture.h"

#include "bricklib/Path.h"
#include "bricklib/PathComponents.h"

namespace BrikTest
{
namespace
{

using BRIK::PathComponents;

// Split and Normalize are checked in sequence on one list, since Normalize works in place. Empty
// components in front or in the middle are kept, but a trailing slash adds none. A ".." removes
// the component before it and stays when none is left: in "a/../.." the first cancels "a" and the
// second remains.
TEST(PathComponentsTest, SplitAndNormalizeCases)
{
    struct Case
    {
        const char16_t* text;
        std::vector<std::u16string> split;
        std::vector<std::u16string> normalized;
    };
    const Case cases[] = {
        {u"a/b", {u"a", u"b"}, {u"a", u"b"}},
        {u"/a", {u"", u"a"}, {u"", u"a"}},
        {u"a//b", {u"a", u"", u"b"}, {u"a", u"", u"b"}},
        {u"a/", {u"a"}, {u"a"}},
        {u"", {}, {}},
        {u"a/./b/../c", {u"a", u".", u"b", u"..", u"c"}, {u"a", u"c"}},
        {u"../a", {u"..", u"a"}, {u"..", u"a"}},
        {u"a/../..", {u"a", u"..", u".."}, {u".."}},
        {u"...", {u"..."}, {u"..."}},
    };
    for (const Case& c : cases)
    {
        PathComponents::List components = PathComponents::Split(String(c.text));
        EXPECT_EQ(c.split, Texts(components));
        PathComponents::Normalize(components);
        EXPECT_EQ(c.normalized, Texts(components));
    }
}

TEST(PathComponentsTest, WildcardCases)
{
    struct Case
    {
        const char16_t* pattern;
        const char16_t* name;
        bool matches;
    };
    const Case cases[] = {
        {u"*.xml", u"a.xml", true}, {u"*.xml", u"A.XML", true}, {u"*.xml", u"a.xml.xml", false},
        {u"*", u"anything", true},  {u"*", u"", true},          {u"", u"", true},
        {u"", u"a", false},         {u"abc", u"ABC", true},     {u"abc", u"abcd", false},
        {u"a*c", u"abbc", true},    {u"a*c", u"ab", false},     {u"b*", u"ab", false},
        {u"*b*", u"abc", true},     {u"a*bc", u"abcbc", false}, {u"a*", u"a", true},
    };
    // MatchWildcard takes the name first and the pattern second, the reverse of the table's order.
    // The table also fixes that a star settles for the first place where the text after it fits:
    // "a*bc" on "abcbc" takes the first "bc" and fails on the two characters left over.
    for (const Case& c : cases)
        EXPECT_EQ(c.matches, PathComponents::MatchWildcard(String(c.name), String(c.pattern)))
            << Text(String(c.pattern)).size() << " " << Text(String(c.name)).size();
}

using PathTest = MemoryVolumeTest;

TEST_F(PathTest, ResolutionAndCreation)
{
    ASSERT_TRUE(MakeFile("a/c", "x"));
    RefPointer<File> viaDots = memory->OpenFile(String(u"a/./b/../c"), Mode(true, false, true, true), false);
    ASSERT_TRUE(viaDots);
    EXPECT_EQ(u"memory/a/c", Text(viaDots->GetPath(true)));
    // a/.. from a directory names the directory itself.
    EXPECT_EQ(memory.Get(), memory->OpenDirectory(String(u"a/.."), false).Get());
    // Above the root there is nothing, also with create.
    EXPECT_FALSE(root->OpenDirectory(String(u"../x"), false));
    EXPECT_FALSE(root->OpenDirectory(String(u"../x"), true));
    EXPECT_FALSE(root->OpenFile(String(u"../x"), Mode(true, true), true));
    EXPECT_FALSE(memory->OpenFile(String(u""), Mode(true, true), true));
    // A leading or doubled slash leaves an empty component, which names nothing; it does not
    // restart at the root.
    EXPECT_FALSE(memory->OpenFile(String(u"/a/c"), Mode(true, false, true, true), false));
    EXPECT_FALSE(memory->OpenFile(String(u"a//c"), Mode(true, false, true, true), false));
    EXPECT_TRUE(memory->OpenDirectory(String(u"a/"), false));

    // Creating the file also creates the directories p and q on the way to it.
    RefPointer<File> deep = memory->OpenFile(String(u"p/q/r"), Mode(true, true), true);
    ASSERT_TRUE(deep);
    EXPECT_TRUE(memory->OpenDirectory(String(u"p"), false));
    EXPECT_TRUE(memory->OpenDirectory(String(u"P/Q"), false));
    EXPECT_TRUE(memory->FileExists(String(u"p/q/r")));
    // The root adds nothing to a full path, which is why the paths above start with "memory".
    EXPECT_EQ(u"", Text(root->GetPath(true)));
}

TEST_F(PathTest, PathObjectMovesAlongRelativePaths)
{
    ASSERT_TRUE(MakeFile("a/b/f", "bytes"));
    BRIK::Path path;
    ASSERT_TRUE(path.Set(String(u"memory/a/b/f")));
    EXPECT_EQ(u"f", Text(path.GetText(false)));
    EXPECT_EQ(u"memory/a/b/f", Text(path.GetText(true)));
    EXPECT_TRUE(path.FileExists());
    // The ".." steps from the file f to its directory b. Nothing named g exists there, yet Set
    // accepts it as the last component.
    ASSERT_TRUE(path.Set(String(u"../g")));
    EXPECT_EQ(u"memory/a/b/g", Text(path.GetText(true)));
    ASSERT_TRUE(path.Set(String(u"..")));
    EXPECT_EQ(u"memory/a/b", Text(path.GetText(true)));
    ASSERT_TRUE(path.Set(String(u"../..")));
    EXPECT_EQ(u"memory", Text(path.GetText(true)));
    // Here the missing name is a directory on the way, so Set fails and the path keeps its former
    // target.
    EXPECT_FALSE(path.Set(String(u"missing/x")));
    EXPECT_EQ(u"memory", Text(path.GetText(true)));
    const BRIK::Path ofDirectory(memory->OpenDirectory(String(u"a/b"), false).Get());
    EXPECT_EQ(u"memory/a/b", Text(ofDirectory.GetText(true)));
    EXPECT_FALSE(BRIK::Path().OpenFile(Mode(true, false), false));
}

} // namespace
} // namespace BrikTest
