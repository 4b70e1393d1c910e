// The character-name and pet-name rules over the same letter files: one table, both checkers.
#include "kynUIWidgets/KynNameRules.h"
#include "kynUIWidgets/KynNameChecker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
struct NameCase
{
    const char* folder;
    std::u16string name;
    bool characterValid;
    int32_t petCode;
};

const std::u16string k24 = u"Abcdefghijklmnopqrstuvwx";
const std::u16string k25 = k24 + u"y";

const NameCase kCases[] = {
    {"names/plain", u"", false, KynNameChecker::kEmpty},
    {"names/plain", u"Bo", false, KynNameChecker::kWordTooShort},
    {"names/plain", u"Bob", true, KynNameChecker::kValid},
    {"names/plain", u"Bob Smith", false, KynNameChecker::kHasSpace},
    {"names/plain", k24, true, KynNameChecker::kValid},
    {"names/plain", k25, false, KynNameChecker::kTooLong},
    {"names/plain", u"Bbbbb", false, KynNameChecker::kNoVowel},
    {"names/plain", u"Ada9", false, KynNameChecker::kBadCharacter},
    // Without the underscore listed it is a character like any other outside the list.
    {"names/plain", u"Bob_Xy", false, KynNameChecker::kBadCharacter},
    {"names/plain", u"Bob_Xyz", false, KynNameChecker::kBadCharacter},
    // With it, the pet rules split words there and only the first needs a vowel; the character rule judges
    // the whole name.
    {"names/underscore", u"Bob_Xy", true, KynNameChecker::kWordTooShort},
    {"names/underscore", u"Bob_Xyz", true, KynNameChecker::kValid},
    {"names/underscore", u"Zyx_Bob", true, KynNameChecker::kNoVowel},
    {"names/underscore", u"_Bob", true, KynNameChecker::kWordTooShort},
    // Codes above 255 are never listed: a list holds only a line's first byte.
    {"names/plain", u"Bob\u0142", false, KynNameChecker::kBadCharacter},
    {"names/plain", u"Bo\u016f", false, KynNameChecker::kBadCharacter},
    // Missing letters refuse every name; missing vowels every name that passes the rest.
    {"names/none", u"Bob", false, KynNameChecker::kBadCharacter},
    {"names/missing_vowels", u"Bob", false, KynNameChecker::kNoVowel},
    // A longer line counts by its first byte only and is read to its end.
    {"names/long_lines", u"Bob", true, KynNameChecker::kValid},
    {"names/long_lines", u"Bobx", false, KynNameChecker::kBadCharacter},
};
} // namespace

TEST(KynNameRulesTest, BothCheckersJudgeTheTable)
{
    for (const NameCase& c : kCases)
    {
        const std::string label = std::string(c.folder) + " name of " + std::to_string(c.name.size());
        const KynNameRules rules(c.folder);
        EXPECT_EQ(rules.IsValidName(c.name.c_str()), c.characterValid) << label;
        KynNameChecker checker(c.folder);
        EXPECT_EQ(checker.GetCode(), KynNameChecker::kNotChecked) << label;
        EXPECT_EQ(checker.SetName(c.name.c_str()), !c.name.empty()) << label;
        EXPECT_EQ(checker.IsValid(), c.petCode == KynNameChecker::kValid) << label;
        EXPECT_EQ(checker.GetCode(), c.petCode) << label;
    }
}

TEST(KynNameRulesTest, NullNamesAndMissingFiles)
{
    const KynNameRules rules("names/plain");
    EXPECT_FALSE(rules.IsValidName(nullptr));
    KynNameChecker checker("names/plain");
    EXPECT_FALSE(checker.SetName(nullptr));
    KynNameRules missing("names/none");
    EXPECT_FALSE(missing.LoadLetters("names/none"));
    EXPECT_TRUE(missing.LoadVowels("names/plain"));
}

TEST(KynNameRulesTest, AFolderInAListsPlaceIsAListThatDoesNotOpen)
{
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("name lists " + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "letters.txt");
    KynNameCharacterList list;
    EXPECT_FALSE(list.Load(folder.string(), "letters.txt"));
    EXPECT_TRUE(list.Codes().empty());
    std::filesystem::remove_all(folder);
}

TEST(KynNameRulesTest, ListKeepsEachLinesFirstByte)
{
    KynNameCharacterList list;
    std::istringstream in(std::string("ab\n\nc\xc3\xa9\n\xc3\xa9\nb\n"));
    list.Read(in);
    // "ab" gives a, the empty line 0, "c..." gives c, the two-byte letter its first byte, b is kept once
    // and the empty end of the file adds nothing new.
    EXPECT_EQ(list.Codes(), (std::vector<char16_t>{u'a', 0, u'c', 0xC3, u'b'}));
    EXPECT_FALSE(list.Contains(0xE9));
}
