#include "kynutil/LocaleTranslator.h"

#include "TempFolder.h"
#include "kynutil/testing/KynLogTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

class LocaleTranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(translator.LoadLocaleFile(u"fixtures/locale/locale.xml", u"en_US")); }

    std::u16string Substituted(std::u16string text)
    {
        EXPECT_TRUE(translator.SubstitutePhrases(text));
        return text;
    }

    LocaleTranslator translator;
};

TEST_F(LocaleTranslatorTest, SubstitutesPhraseReferences)
{
    struct Case
    {
        std::u16string text;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"%[HELLO,who=guest] there", u"Hi guest! there"},
        {u"%[HELLO,who='red, blue']", u"Hi red, blue!"},
        {u"%[HELLO,who=%[NAME]]", u"Hi Stormrider!"},
        {u"%[NOPHRASE]", u"NOPHRASE"},
        {u"a%[]b%[,a=b]c", u"abc"},
        {u"%[]%[NAME]", u"Stormrider"}, // a removed construct does not hide the one behind it
        {u"%[HELLO", u"Hi %(who)!"},
        {u"%[NAME\nnext", u"Stormridernext"},
        {u"%[TWICE,a=x,a=y]", u"y and x"}, // the last parameter is applied first
        {u"%[HELLO,who='']", u"Hi ''!"},
        {u"%[HELLO,who]", u"Hi %(who)!"}, // an entry without "=" is ignored
        {u"50% off", u"50% off"},
        {u"%[HELLO,who=%[NAME]] and %[NAME]", u"Hi Stormrider! and Stormrider"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, Substituted(c.text)) << std::string(c.text.begin(), c.text.end());
    }
}

// The parameter list's own rules: which characters separate, split and quote. An unknown key stays as its
// text, so "X%(a=b)Y" is a template of its own.
TEST_F(LocaleTranslatorTest, ReadsTheParameterList)
{
    struct Case
    {
        std::u16string text;
        std::u16string expected;
    };
    const Case cases[] = {
        // The character after a separating comma is never a separator: the second comma starts the next name.
        {u"%[HELLO,a=1,,who=2]", u"Hi %(who)!"},
        {u"%[TWICE,a=1,,b=2]", u"1 and %(a)"},
        // The construct's own comma is no separating comma, so a comma right after it still separates.
        {u"%[HELLO,,who=2]", u"Hi 2!"},
        // A second "=" moves the split: the name holds the first.
        {u"%[HELLO,who=a=b]", u"Hi %(who)!"},
        {u"X%[X%(a=b)Y,a=b=c]", u"XXcY"},
        // An escaped quote does not end the quoted value, so its comma stays in it.
        {u"%[HELLO,who='it\\'s, ok']", u"Hi it\\'s, ok!"},
        // A quote as the list's first character opens nothing.
        {u"%[HELLO,'x,who=2]", u"Hi 2!"},
        // The construct ends at the first "]" whatever the quotes say.
        {u"%[HELLO,who='a]b']", u"Hi 'a!b']"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, Substituted(c.text)) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(LocaleTranslatorTest, SelfReferringPhrasesStopAtTheDepthBound)
{
    // Without a bound these recurse until the stack runs out.
    std::u16string self = Substituted(u"%[SELF]");
    EXPECT_EQ(0u, self.find(u"again again"));
    EXPECT_NE(std::u16string::npos, self.find(u"%[SELF]"));
    std::u16string pingPong = Substituted(u"%[PING]");
    EXPECT_EQ(0u, pingPong.find(u"ping pong ping"));
    EXPECT_LT(pingPong.size(), 20u * LocaleTranslator::kMaxPhraseDepth);
}

TEST_F(LocaleTranslatorTest, LookupsFallBackToTheKey)
{
    EXPECT_EQ(u"Stormrider", translator.Translate(u"NAME"));
    EXPECT_EQ(u"MISSING", translator.Translate(u"MISSING"));
    std::u16string out = u"untouched";
    EXPECT_FALSE(translator.TranslateTo(out, u"MISSING"));
    EXPECT_FALSE(translator.TranslateTo(out, nullptr));
    EXPECT_EQ(u"untouched", out);
    EXPECT_TRUE(translator.TranslateFont(out, u"FONTMAP_BOLD_NAME"));
    EXPECT_EQ(u"Sans", out);
    EXPECT_EQ(u"en_US", translator.GetLocaleName());
    EXPECT_EQ(6, translator.GetPhraseCount(nullptr));

    LocaleTranslator empty;
    EXPECT_EQ(u"NAME", empty.Translate(u"NAME"));
    EXPECT_EQ(u"(none)", empty.GetLocaleName());
    std::u16string text = u"%[NAME]";
    EXPECT_FALSE(empty.SubstitutePhrases(text));
    EXPECT_EQ(u"%[NAME]", text);
    EXPECT_EQ(0, empty.GetPhraseCount(nullptr));
}

TEST_F(LocaleTranslatorTest, LoadingAMissingLocaleKeepsTheTable)
{
    LocaleTranslator german;
    ASSERT_TRUE(german.LoadLocaleFile(u"fixtures/locale/locale.xml", u"de_DE"));
    EXPECT_FALSE(german.LoadLocaleFile(u"fixtures/locale/locale.xml", u"xx_XX"));
    EXPECT_FALSE(german.LoadLocaleFile(u"fixtures/locale/absent.xml", nullptr));
    EXPECT_FALSE(german.LoadLocaleFile(nullptr, nullptr));
    EXPECT_EQ(u"de_DE", german.GetLocaleName());
    EXPECT_EQ(u"Hallo %(who)!", german.Translate(u"HELLO"));

    LocaleTranslator all;
    ASSERT_TRUE(all.LoadLocaleFile(u"fixtures/locale/locale.xml", nullptr));
    std::vector<std::u16string> names{u"stale"};
    all.GetLocaleNames(names);
    EXPECT_EQ((std::vector<std::u16string>{u"en_US", u"de_DE"}), names);
    EXPECT_EQ(u"Hallo %(who)!", all.Translate(u"HELLO", u"de_DE"));
    EXPECT_EQ(u"Hi %(who)!", all.Translate(u"HELLO", u"xx_XX")); // unknown name: the current locale
    EXPECT_FALSE(all.SetLocale(u"xx_XX"));
    EXPECT_EQ(u"en_US", all.GetLocaleName());
    EXPECT_TRUE(all.SetLocale(u"de_DE"));
    EXPECT_EQ(u"Hallo %(who)!", all.Translate(u"HELLO"));
}

TEST_F(LocaleTranslatorTest, FormatsAfterSubstitution)
{
    std::u16string out = u"kept";
    ASSERT_TRUE(translator.Format(out, nullptr, u"Score: %d", 7));
    EXPECT_EQ(u"Score: 7", out);
    ASSERT_TRUE(translator.Format(out, nullptr, u"%[NAME] has %d", 3));
    EXPECT_EQ(u"Stormrider has 3", out);

    LocaleTranslator empty;
    out = u"kept";
    EXPECT_FALSE(empty.Format(out, nullptr, u"Score: %d", 7));
    EXPECT_EQ(u"kept", out);

    ASSERT_TRUE(translator.FormatWithStrings(out, u"%s, \\%s, %s and %s", {u"a", u"%s", u"%[NAME]"}));
    EXPECT_EQ(u"a, \\%s, %s and Stormrider", out);
    // Each string goes into the next "%s" after the text before it, however short the inserted text is.
    ASSERT_TRUE(translator.FormatWithStrings(out, u"%s%s", {u"a", u"b"}));
    EXPECT_EQ(u"ab", out);
    ASSERT_TRUE(translator.FormatWithStrings(out, u"%s!", {u"ab%s", u"x"}));
    EXPECT_EQ(u"ab%s!", out);
}

TEST(LocaleKeys, KeysAndPlaceholders)
{
    EXPECT_EQ(u"Objects_1234_name", MakeLocalizationKey(u"Objects", u"name", 1234));
    EXPECT_EQ(u"Mission_Text_-5_long_text", MakeLocalizationKey(u"Mission Text", u"long text", -5));
    EXPECT_EQ(u"a_b_c_d_e", MakeLocalizationKey4(u"a", u"b", u"c d", u"e"));

    std::vector<std::u16string> names{u"stale"};
    CollectPlaceholderNames(u"Hi %(who), %(what) %() %(open", names);
    EXPECT_EQ((std::vector<std::u16string>{u"who", u"what", u"open"}), names);
}

} // namespace

namespace
{
TEST(LocaleKeys, FindsLocaleSourceFiles)
{
    EXPECT_TRUE(FindLocalizationFiles(u"fixtures/locale/", u"sources/"));
    EXPECT_FALSE(FindLocalizationFiles(u"fixtures/locale/", u""));
    EXPECT_FALSE(FindLocalizationFiles(u"fixtures/no-such-folder/", u"sources/"));
}
} // namespace

// 17 phrases of 24 characters, each naming the next four times: 4^16 expansions unbounded. One lookup stops
// at its bound and keeps the text it was given.
TEST(LocaleTranslatorWork, PhrasesThatMultiplyAreLeftAsGiven)
{
    TempFolder temp;
    std::string phrases;
    for (int i = 0; i < 17; ++i)
    {
        const std::string next = "%[P" + std::to_string(i + 1) + "]";
        phrases += "<phrase id=\"P" + std::to_string(i) + "\"><translation locale=\"en_US\">" +
                   (i == 16 ? std::string("x") : next + next + next + next) + "</translation></phrase>";
    }
    const std::string path = temp.Write(
        "bomb.xml", "<localization version=\"1.2\"><locales count=\"1\"><locale>en_US</locale></locales>"
                    "<phrases>" +
                        phrases + "</phrases></localization>");
    LocaleTranslator translator;
    ASSERT_TRUE(translator.LoadLocaleFile(std::u16string(path.begin(), path.end()).c_str(), u"en_US"));
    const size_t mark = KynLogTexts::Lines().size();
    std::u16string text = translator.Translate(u"P0");
    EXPECT_EQ(u"%[P1]%[P1]%[P1]%[P1]", text);
    EXPECT_TRUE(translator.SubstitutePhrases(text));
    EXPECT_EQ(u"%[P1]%[P1]%[P1]%[P1]", text) << "the phrase's own text";
    const auto& lines = KynLogTexts::Lines();
    EXPECT_EQ(1, std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(mark), lines.end(),
                               [](const std::u16string& line)
                               { return line.find(u"left unexpanded: %[P1]%[P1]") != line.npos; }));

    // Within the bounds the same phrases expand in full: P12 names P16 256 times.
    std::u16string small = u"%[P12]";
    EXPECT_TRUE(translator.SubstitutePhrases(small));
    EXPECT_EQ(std::u16string(256, u'x'), small);
}
