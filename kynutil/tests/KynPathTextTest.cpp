/*
 * Checks the path text helpers, which work on strings alone: normalizing, splitting, joining and
 * shortening paths, in wide and narrow forms. Most helpers return a new string and are checked
 * through one table, whereas MakeMapsRelativePath edits its argument and reports success.
 */
#include "kynutil/KynPathText.h"

#include <gtest/gtest.h>

namespace
{

TEST(KynPathText, Normalize)
{
    // Slashes become backslashes one for one, and a run of more than two backslashes shrinks to
    // two. The true argument also lowers the case.
    EXPECT_EQ(u"res\\\\models\\\\x\\y.nif", NormalizePathWide(u"Res//Models\\\\\\\\x/Y.NIF", true));
    EXPECT_EQ("res\\\\models\\\\x\\y.nif", NormalizePath("Res//Models\\\\\\\\x/Y.NIF", true));
    EXPECT_EQ("A\\\\B", NormalizePath("A\\\\\\B", false)) << "three backslashes become two";
    EXPECT_EQ("a\\\\b", NormalizePath("a/\\b", false)) << "slash and backslash are not merged";
    // Overlong input is cut to the limit rather than refused.
    EXPECT_EQ(kMaxPathChars, NormalizePath(std::string(400, 'a'), false).size());
}

TEST(KynPathText, TextRules)
{
    struct Case
    {
        const char* label;
        std::u16string actual;
        std::u16string expected;
    };
    // The extension is cut at the last dot, even one in a folder name, so "C:\dir.old\file"
    // becomes "C:\dir" unless the directory is removed first. The base name needs a backslash and
    // ends at the first dot. Joining trims the separators where the parts meet, but returns the
    // other part as it is when one is empty. When levels are stripped, a last piece with a dot
    // counts as a file and stays, while one without a dot is itself a level.
    const Case cases[] = {
        {"sanitize", SanitizeFileName(u"a:b*c?\"d\\e/f|g<h>"), u"a_b_c?_d_e_f_g_h_"},
        {"backslashes", ConvertToBackslashes(u"a/b\\c/"), u"a\\b\\c\\"},
        {"strip both", StripPath(u"C:\\dir.old\\file", true, true), u"file"},
        {"strip ext only", StripPath(u"C:\\dir.old\\file", false, true), u"C:\\dir"},
        {"strip dir only", StripPath(u"a/b\\c.txt", true, false), u"c.txt"},
        {"directory part", GetDirectoryPart(u"a\\b/c.txt"), u"a\\b/"},
        {"directory part none", GetDirectoryPart(u"c.txt"), u"c.txt"},
        {"base name", GetBaseName(u"maps\\level.part.lvl"), u"level"},
        {"base name no backslash", GetBaseName(u"level.lvl"), u""},
        {"base name no dot", GetBaseName(u"maps\\level"), u""},
        {"join empty first", JoinWithSeparator(u"", u"b", u'\\'), u"b"},
        {"join empty second", JoinWithSeparator(u"a\\", u"", u'\\'), u"a\\"},
        {"join only separators", JoinWithSeparator(u"\\\\", u"b", u'\\'), u"b"},
        {"join trims both", JoinWithSeparator(u"a\\\\", u"\\b", u'\\'), u"a\\b"},
        {"join drive", JoinWithSeparator(u"C:\\a\\", u"\\b", u'\\'), u"C:\\a\\b"},
        {"levels file", StripDirectoryLevels(u"a\\b\\c\\file.txt", 1), u"a\\b\\file.txt"},
        {"levels folder", StripDirectoryLevels(u"a\\b\\c", 1), u"a\\b"},
        {"levels trailing", StripDirectoryLevels(u"a\\b\\c\\", 1), u"a\\b\\"},
        {"levels two", StripDirectoryLevels(u"a\\b\\c\\d", 2), u"a\\b"},
        {"levels file two", StripDirectoryLevels(u"a\\b\\c\\file.txt", 2), u"a\\file.txt"},
        {"levels file top", StripDirectoryLevels(u"c\\file.txt", 1), u"file.txt"},
        {"levels drive stays", StripDirectoryLevels(u"C:\\file.txt", 1), u"C:\\file.txt"},
        {"levels no separator", StripDirectoryLevels(u"name", 1), u""},
        {"levels no separator file", StripDirectoryLevels(u"name.txt", 1), u"name.txt"},
        {"levels zero", StripDirectoryLevels(u"name", 0), u"name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.label;

    EXPECT_EQ("maps\\x.lvl", StripResourcePrefix("C:\\game\\client\\res\\maps\\x.lvl"));
    // A path without the resource folder comes back unchanged.
    EXPECT_EQ("other\\x.lvl", StripResourcePrefix("other\\x.lvl"));
    EXPECT_EQ("c.txt", StripPathNarrow("a\\b/c.txt", true, false));
    EXPECT_EQ("a\\", GetDirectoryPartNarrow("a\\b"));
}

TEST(KynPathText, MapsRelativePath)
{
    std::u16string level = u"C:\\game\\res\\maps\\zone\\scene.lvl";
    EXPECT_TRUE(MakeMapsRelativePath(level));
    // The result keeps the backslash before maps, even though the input may be absolute or start
    // at res.
    EXPECT_EQ(u"\\maps\\zone\\scene.lvl", level);
    std::u16string triggers = u"res\\maps\\z.qvtriggers";
    EXPECT_TRUE(MakeMapsRelativePath(triggers));
    EXPECT_EQ(u"\\maps\\z.qvtriggers", triggers);
    // This path also runs through res\maps, so it is the file name that gets it refused, and the
    // string must stay as it was.
    std::u16string other = u"C:\\res\\maps\\zone\\readme.txt";
    EXPECT_FALSE(MakeMapsRelativePath(other));
    EXPECT_EQ(u"C:\\res\\maps\\zone\\readme.txt", other);
}

} // namespace
