/*
 * Checks that words with affix flags expand to the right forms and that WordList loads, finds,
 * suggests, merges and clears them. ExpandAffix and IsPrefixFlag are tried alone first; most of
 * the other tests write text into a temporary folder and load it from there. Words added by hand
 * carry a flag: with true they count in GetDictionarySize and can be suggested, with false
 * Contains finds them but they are neither counted nor suggested.
 */
#include "kynutil/WordList.h"

#include "TempFolder.h"
#include "kynutil/KynStringConvert.h"

#include <gtest/gtest.h>

namespace
{

// Keeps the order of probe and drops what the list lacks, so one comparison checks hits and misses
// together.
std::vector<std::string> Words(const WordList& list, const std::vector<std::string>& probe)
{
    std::vector<std::string> found;
    for (const std::string& word : probe)
        if (list.Contains(UTF8ToWString(word)))
            found.push_back(word);
    return found;
}

std::string Expanded(const char* stem, char16_t flag)
{
    std::u16string word = UTF8ToWString(stem);
    ExpandAffix(word, flag);
    return WStringToUTF8(word);
}

class WordListTest : public ::testing::Test
{
protected:
    // ASSERT_TRUE in a helper leaves only the helper; after a failed load the test itself still
    // runs on.
    void Load(const std::string& text)
    {
        ASSERT_TRUE(mList.LoadFile(UTF8ToWString(mFolder.Write("chatplus_en_US.txt", text))));
    }
    TempFolder mFolder;
    WordList mList;
};

} // namespace

TEST(WordListAffixTest, RulesOfEachFlag)
{
    // Before most endings a final y turns to i only after a consonant: try gives tried, play gives
    // played. The last rows are the edges: a lower-case d works as D, B only lowers the case, an
    // empty stem stays empty, y alone has no letter before it and gives yed, while yy gives yied.
    const struct
    {
        const char* stem;
        char16_t flag;
        const char* form;
    } cases[] = {
        {"walk", u'D', "walked"},
        {"try", u'D', "tried"},
        {"play", u'D', "played"},
        {"bake", u'D', "baked"},
        {"walk", u'G', "walking"},
        {"bake", u'G', "baking"},
        {"bake", u'J', "bakings"},
        {"bake", u'R', "baker"},
        {"try", u'R', "trier"},
        {"bake", u'T', "bakest"},
        {"bake", u'V', "bakive"},
        {"bake", u'Z', "bakers"},
        {"box", u'S', "boxes"},
        {"class", u'S', "classes"},
        {"try", u'S', "tries"},
        {"play", u'S', "plays"},
        {"create", u'N', "creation"},
        {"multiply", u'N', "multiplication"},
        {"wood", u'N', "wooden"},
        {"create", u'X', "creations"},
        {"wood", u'X', "woodens"},
        {"twenty", u'H', "twentieth"},
        {"four", u'H', "fourth"},
        {"happy", u'P', "happiness"},
        {"happy", u'U', "unhappy"},
        {"do", u'A', "redo"},
        {"ept", u'I', "inept"},
        {"quick", u'L', "quickly"},
        {"dog", u'M', "dog's"},
        {"dust", u'Y', "dusty"},
        {"Walk", u'd', "walked"},
        {"Walk", u'B', "walk"},
        {"", u'D', ""},
        {"y", u'D', "yed"},
        {"yy", u'D', "yied"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.form, Expanded(c.stem, c.flag)) << c.stem << " + " << char(c.flag);
    EXPECT_TRUE(IsPrefixFlag(u'A'));
    EXPECT_TRUE(IsPrefixFlag(u'U'));
    EXPECT_FALSE(IsPrefixFlag(u'a'));
    EXPECT_FALSE(IsPrefixFlag(u'D'));
}

TEST_F(WordListTest, LoadingExpandsEveryPrefixAndSuffixForm)
{
    Load("walk/DGRS\n"
         "happy/PU\n"
         "do/AG\r\n"
         "\n"
         "/S\n"
         "New York\n");
    EXPECT_EQ((std::vector<std::string>{"walk", "walked", "walking", "walker", "walks"}),
              Words(mList, {"walk", "walked", "walking", "walker", "walks", "walkd"}));
    // P and U combine: the prefix also goes on the suffixed form, which gives unhappiness.
    EXPECT_EQ((std::vector<std::string>{"happy", "happiness", "unhappy", "unhappiness"}),
              Words(mList, {"happy", "happiness", "unhappy", "unhappiness"}));
    EXPECT_EQ((std::vector<std::string>{"do", "redo", "doing", "redoing"}),
              Words(mList, {"do", "redo", "doing", "redoing"}));
    EXPECT_TRUE(mList.Contains(u"/s")) << "a slash in the first place never splits";
    EXPECT_TRUE(mList.Contains(u"new york"));
    EXPECT_TRUE(mList.Contains(u"WALKED"));
    EXPECT_FALSE(mList.Contains(u""));
    // Five forms of walk, four of happy, four of do, then /s and new york make 15; the blank line
    // adds none.
    EXPECT_EQ(15u, mList.GetDictionarySize());
}

// The shipped lists are UTF-16 with their byte-order mark, in either byte order; their words keep the
// characters beyond Latin-1.
TEST_F(WordListTest, UTF16ListsReadTheirUnitsWhole)
{
    // U+0436 needs both bytes of its unit, so a reader that dropped the high byte would fail on
    // the last word.
    const std::u16string text = u"Zo\u00eb\r\nwalk/D\n\u0436uk\n";
    for (const bool little : {true, false})
    {
        std::string bytes = little ? std::string("\xFF\xFE") : std::string("\xFE\xFF");
        for (const char16_t unit : text)
        {
            const char low = static_cast<char>(unit & 0xFF);
            const char high = static_cast<char>(unit >> 8);
            bytes += little ? std::string{low, high} : std::string{high, low};
        }
        WordList list;
        ASSERT_TRUE(list.LoadFile(UTF8ToWString(mFolder.Write(little ? "le.txt" : "be.txt", bytes))));
        EXPECT_TRUE(list.Contains(u"zo\u00eb")) << little;
        EXPECT_TRUE(list.Contains(u"walked")) << little;
        EXPECT_TRUE(list.Contains(u"\u0436uk")) << little;
        // The three lines give four words, since walk/D adds walked.
        EXPECT_EQ(4u, list.GetDictionarySize()) << little;
    }
}

TEST_F(WordListTest, MissingFileChangesNothing)
{
    mList.AddWord(u"kept", true);
    // A folder with a file's name exists but cannot be read as a list, so it must fail like the
    // absent one.
    std::filesystem::create_directory(mFolder.Prefix() + "folder.txt");
    for (const char* name : {"absent.txt", "folder.txt"})
    {
        EXPECT_FALSE(mList.LoadFile(UTF8ToWString(mFolder.Prefix() + name))) << name;
        EXPECT_TRUE(mList.Contains(u"kept")) << name;
    }
}

TEST_F(WordListTest, SuggestStopsAtTheLimitAndSkipsLearnedWords)
{
    Load("walk\nwalked\nwalking\nwant\nzebra\n");
    mList.AddWord(u"Waffle", false);
    EXPECT_TRUE(mList.Contains(u"waffle"));

    std::vector<std::u16string> out;
    // The prefix matches whatever its case, and walking is left out because the limit of 2 is
    // reached.
    mList.Suggest(u"WA", 2, out);
    EXPECT_EQ((std::vector<std::u16string>{u"walk", u"walked"}), out);

    // Entries already in the list count towards the limit.
    out = {u"x", u"y"};
    mList.Suggest(u"wa", 3, out);
    EXPECT_EQ((std::vector<std::u16string>{u"x", u"y", u"walk"}), out);

    out.clear();
    mList.Suggest(u"wa", 10, out);
    EXPECT_EQ((std::vector<std::u16string>{u"walk", u"walked", u"walking", u"want"}), out);

    out.clear();
    // All three calls share one list, which must stay empty: an empty prefix, a limit of 0 and a
    // prefix that no word starts with add nothing.
    mList.Suggest(u"", 10, out);
    mList.Suggest(u"wa", 0, out);
    mList.Suggest(u"walkingx", 10, out);
    EXPECT_TRUE(out.empty());

    mList.Clear();
    EXPECT_FALSE(mList.Contains(u"walk"));
    EXPECT_FALSE(mList.Contains(u"waffle"));
}

TEST_F(WordListTest, TakenWordsJoinTheOnesHeldAndSuggestAsTheirOwn)
{
    Load("walk\nzebra\n");
    WordList other;
    other.AddWord(u"Apple", true);
    other.AddWord(u"walk", true);
    other.AddWord(u"learned", false);
    mList.AddWord(u"kept", false);
    mList.TakeWords(other);
    EXPECT_EQ((std::vector<std::string>{"walk", "zebra", "apple", "learned", "kept"}),
              Words(mList, {"walk", "zebra", "apple", "learned", "kept"}));
    // walk, zebra and apple count; the second walk is a duplicate, and the two words added with
    // false are not counted.
    EXPECT_EQ(3u, mList.GetDictionarySize());
    std::vector<std::u16string> out;
    mList.Suggest(u"a", 10, out);
    EXPECT_EQ((std::vector<std::u16string>{u"apple"}), out);

    // Into an empty list, everything comes over.
    WordList empty;
    empty.TakeWords(mList);
    EXPECT_EQ(3u, empty.GetDictionarySize());
    EXPECT_TRUE(empty.Contains(u"learned"));
    EXPECT_TRUE(empty.Contains(u"kept"));
}
