/*
 * Runs the translator against a locale file and a fake game-object interface registered in a table
 * of its own. The fake logs the messages it answers, so the tests can check the queries behind a
 * text as well as the text. Each fixture test gets a fresh translator, so a locale or flag set in
 * one does not reach the next. The locale file is found by a relative path, so a test that changes
 * the working folder has to change it back.
 */
#include "client/KYNTranslator.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetEntitysTarget.h"
#include "gamemessages/GetName.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/LocaleFontMap.h"
#include "kynutil/testing/KynLogTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace
{

// Interface 5 as far as the name tokens need it: the local player 10 named Stormrider controls object 20,
// whose target is 30, named Gravel. Every message is recorded.
class FakeGameObjects : public KYNMainInterface
{
public:
    // Answers are written into the message itself, as the translator reads them from there. True
    // means the message kind is known, even if the object asked about is not.
    bool iSendMessage(BaseMessage* message) override
    {
        switch (message->msgID)
        {
        case KYNMsg5004::kID:
            log.push_back("5004");
            static_cast<KYNMsg5004*>(message)->localCharacterID = player;
            return true;
        case KYNMsg5006::kID:
        {
            auto* controlled = static_cast<KYNMsg5006*>(message);
            // Logged before the answer overwrites the same field, so the entry shows the id that
            // was asked for.
            log.push_back("5006:" + std::to_string(controlled->controlledID));
            // Only 0 with a player present turns into 20; without a player, 0 stays 0, and a
            // non-zero id comes back unchanged.
            controlled->controlledID =
                controlled->controlledID == 0 && player != 0 ? 20 : controlled->controlledID;
            return true;
        }
        case GameMsgWrapperBase::kMessageID:
        {
            auto* wrapper = static_cast<GameMsgWrapperBase*>(message);
            GameMessageBase& game = wrapper->GetGameMessage();
            // The entry joins the message name and the object addressed, such as "GetName:30".
            log.push_back(std::string(game.getName()) + ":" + std::to_string(wrapper->targetID));
            if (game.messageID == GetName::kID)
            {
                auto found = names.find(wrapper->targetID);
                if (found != names.end())
                    static_cast<GetName&>(game).name = found->second;
            }
            else if (game.messageID == GetEntitysTarget::kID && wrapper->targetID == 20)
            {
                // Object 20 alone has a target, so a translator that asked character 10 would get
                // none and the target test would fail.
                static_cast<GetEntitysTarget&>(game).ID = target;
            }
            return true;
        }
        default:
            return false;
        }
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    // The translator addresses KYN_INTERFACE_GAMEOBJ, so this id has to match it for messages to
    // arrive here.
    int32_t GetInterfaceID() override { return 5; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    KYNOBJID player = 10;
    KYNOBJID target = 30;
    std::map<KYNOBJID, std::u16string> names = {{10, u"Stormrider"}, {30, u"Gravel"}};
    std::vector<std::string> log;
};

class KYNTranslatorTest : public ::testing::Test
{
protected:
    KYNTranslatorTest() : translator(&table)
    {
        table.RegisterInterface(&objects);
        // Google Test's ASSERT macros cannot be used in a constructor, hence EXPECT.
        EXPECT_TRUE(translator.LoadLocaleFile(u"fixtures/locale.xml", nullptr));
    }

    // Copies the text at once, so a later expansion cannot change it. The result must not be null,
    // which is why the null key is tested without this helper.
    std::u16string Expand(const char16_t* key, const KynNameValue* params = nullptr)
    {
        return translator.TranslateWithParams(key, params, nullptr);
    }

    // Declared before the translator, which keeps a pointer to it: members are destroyed in
    // reverse order, so the table lives longer.
    KYNInterfaceTable table;
    FakeGameObjects objects;
    KYNTranslator translator;
};

TEST_F(KYNTranslatorTest, PlaceholdersTakeParametersThenTokens)
{
    KynNameValue params;
    params.SetWString(u"item", u"SWORD_NAME");
    // An integer parameter is turned into text first; "3" is no phrase key, so it is inserted as
    // it is.
    params.SetInt32(u"n", 3);
    params.SetWString(u"PlayerName", u"Override");
    struct Case
    {
        const char16_t* key;
        const KynNameValue* params;
        std::u16string expected;
    };
    // The null-parameter rows show what is left to the tokens. An unknown name, a missing
    // parameter and an unclosed placeholder stay as written, and a missing phrase gives its key.
    const Case cases[] = {
        {u"GREET", nullptr, u"Hello Stormrider"},
        {u"WRAPPED", nullptr, u"(Stormrider)"},
        {u"NOBODY", nullptr, u"%(Nobody) x"},
        {u"TAKE", &params, u"Take the Brick Sword"}, // a value that is a phrase key is translated
        {u"COUNT", &params, u"3 left"},
        {u"GREET", &params, u"Hello Override"}, // a parameter wins over the token of that name
        {u"TAKE", nullptr, u"Take %(item)"},
        {u"OPEN", nullptr, u"broken %(PlayerName"},
        {u"PLAIN", nullptr, u"No placeholders"},
        {u"MISSING", nullptr, u"MISSING"},
    };
    for (const Case& c : cases)
    {
        // The failure message narrows each character on its own, which suits the ASCII texts used
        // here.
        EXPECT_EQ(c.expected, Expand(c.key, c.params)) << std::string(c.expected.begin(), c.expected.end());
    }
    // Naming a locale applies to this one call; the cases above used the current one.
    EXPECT_EQ(u"Hallo Stormrider",
              std::u16string(translator.TranslateWithParams(u"GREET", nullptr, u"de_DE")));
    EXPECT_EQ(nullptr, translator.TranslateWithParams(nullptr, nullptr, nullptr));
}

TEST_F(KYNTranslatorTest, NameTokensAskTheGameObjects)
{
    EXPECT_EQ(u"Aiming at Gravel", Expand(u"AIM"));
    // The order matters: each answer supplies the object for the next query, 20 from 5006 and then
    // 30 as its target.
    EXPECT_EQ((std::vector<std::string>{"5004", "5006:0", "GetEntitysTarget:20", "GetName:30"}), objects.log);

    // Without a player or a target the names are empty.
    objects.player = 0;
    // The log keeps growing, so the entries of the first expansion have to go before the next
    // comparison.
    objects.log.clear();
    // The name is still asked for, with object 0; the fake has no such entry, so the placeholder
    // becomes empty and the space before it stays.
    EXPECT_EQ(u"Hello ", Expand(u"GREET"));
    EXPECT_EQ((std::vector<std::string>{"5004", "GetName:0"}), objects.log);
    objects.player = 10;
    objects.target = 0;
    EXPECT_EQ(u"Aiming at ", Expand(u"AIM"));

    std::u16string time = translator.GetKeyWord(KYNTranslator::CurrentTime);
    std::u16string date = translator.GetKeyWord(KYNTranslator::CurrentDate);
    // The clock's value changes between runs, so only the shape is checked: eight characters with
    // separators at 2 and 5, as in 12:34:56.
    ASSERT_EQ(8u, time.size());
    EXPECT_EQ(u':', time[2]);
    EXPECT_EQ(u':', time[5]);
    ASSERT_EQ(8u, date.size());
    EXPECT_EQ(u'/', date[2]);
    EXPECT_EQ(u'/', date[5]);
    // A number outside the tokens gives an empty text.
    EXPECT_EQ(u"", translator.GetKeyWord(7));
}

TEST_F(KYNTranslatorTest, ExpansionsShareARingOfTenResults)
{
    // Takes buffer 0 of the new translator; the raw pointer is kept on purpose to watch that
    // buffer.
    const char16_t* first = translator.TranslateWithParams(u"GREET", nullptr, nullptr);
    std::u16string kept = first;
    // Nine more expansions fill buffers 1 to 9 and bring the index back to 0. The phrase needs a
    // placeholder, since one without would not move the ring.
    for (size_t i = 1; i < KYNTranslator::kResultCount; ++i)
    {
        translator.TranslateWithParams(u"WRAPPED", nullptr, nullptr);
    }
    EXPECT_EQ(kept, std::u16string(first)); // the tenth expansion still leaves the first alone
    translator.TranslateWithParams(u"WRAPPED", nullptr, nullptr);
    // The new text fits the reserved capacity, so the buffer does not move and the old pointer
    // shows the new content.
    EXPECT_EQ(u"(Stormrider)", std::u16string(first)); // the eleventh reused its buffer
}

TEST_F(KYNTranslatorTest, GameDataTextsComeFromTheRowOrTheLocale)
{
    KynNameValue row;
    row.SetWString(u"name", u"Row name");
    std::u16string out;
    translator.SetLocalizeDbStrings(false);
    translator.Localize(u"Objects", u"name", 7, out, &row);
    EXPECT_EQ(u"Row name", out);
    // Without a row there is nothing to read from, so the phrase is used even with localisation
    // off.
    translator.Localize(u"Objects", u"name", 7, out, nullptr);
    EXPECT_EQ(u"Seven", out);
    translator.SetLocalizeDbStrings(true);
    translator.Localize(u"Objects", u"name", 7, out, &row);
    EXPECT_EQ(u"Seven", out);
    translator.Localize(u"Objects", u"name", 8, out, &row);
    EXPECT_EQ(u"Objects_8_name", out);
    // The string still holds the key from the call before, so the empty result proves that it was
    // cleared.
    translator.LocalizeOrEmpty(u"Objects", u"name", 8, out, &row);
    EXPECT_EQ(u"", out);
    translator.LocalizeOrEmpty(u"Objects", u"name", 7, out, &row);
    EXPECT_EQ(u"Seven", out);
}

TEST_F(KYNTranslatorTest, LocalisedResourcePaths)
{
    struct Case
    {
        const char16_t* locale;
        std::string path;
        bool folderOnly;
        std::vector<std::string> expected;
    };
    // The second case shows that only the localised path gets backslashes. In the fourth there is
    // no separator, so the _loc folder stands at the front and the bare name serves as the folder.
    const Case cases[] = {
        {u"de_DE", "ui\\hud\\main.gfx", false, {"ui\\hud\\_loc\\de_DE\\main.gfx", "ui\\hud\\main.gfx"}},
        {u"de_DE", "ui/hud/main.gfx", false, {"ui\\hud\\_loc\\de_DE\\main.gfx", "ui/hud/main.gfx"}},
        {u"en_US", "ui\\hud\\main.gfx", false, {"ui\\hud\\main.gfx"}},
        {u"de_DE", "main.gfx", true, {"_loc\\de_DE\\", "main.gfx"}},
        {u"de_DE", "ui\\hud\\main.gfx", true, {"ui\\hud\\_loc\\de_DE\\", "ui\\hud\\"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(translator.SetLocale(c.locale));
        // Paths are appended, so each case needs a new list.
        std::vector<std::string> list;
        translator.GetLocalizedPaths(c.path, list, c.folderOnly);
        EXPECT_EQ(c.expected, list);
    }
}

TEST_F(KYNTranslatorTest, TheLocalizedStringService)
{
    GFxValue arguments;
    arguments.GetOrCreateMember("string").SetString("TAKE");
    arguments.GetOrCreateMember("params").GetOrCreateMember("item").SetString("SWORD_NAME");
    GFxValue result;
    translator.HandleGetLocalizedString(arguments, result);
    EXPECT_EQ(std::u16string(u"Take the Brick Sword"), result.FindMember("string")->GetStringW());

    GFxValue greet;
    greet.GetOrCreateMember("string").SetString("GREET");
    greet.GetOrCreateMember("params").SetNumber(3); // not an object: only the tokens apply
    // The result object is reused, so this also checks that an existing "string" member is
    // overwritten.
    translator.HandleGetLocalizedString(greet, result);
    EXPECT_EQ(std::u16string(u"Hello Stormrider"), result.FindMember("string")->GetStringW());

    GFxValue unknown;
    unknown.GetOrCreateMember("string").SetString("NOT_A_PHRASE");
    GFxValue copied;
    translator.HandleGetLocalizedString(unknown, copied);
    EXPECT_STREQ("NOT_A_PHRASE", copied.FindMember("string")->GetString());

    // No locale is loaded here, which leads straight to the fallback; the number 4 has to come
    // back as a number, not as text.
    KYNTranslator empty(&table);
    GFxValue number;
    number.GetOrCreateMember("string").SetNumber(4);
    empty.HandleGetLocalizedString(number, copied);
    EXPECT_EQ(4.0, copied.FindMember("string")->GetNumber());
}

// Writes each mapping as "alias=font/flags/scale". std::to_string prints six decimals, so a scale
// of 1 reads "1.000000".
class RecordingFontMap : public LocaleFontMap
{
public:
    void MapFont(const std::u16string& alias, const std::u16string& fontName, int flags, float scale) override
    {
        fonts.push_back(std::string(alias.begin(), alias.end()) + "=" +
                        std::string(fontName.begin(), fontName.end()) + "/" + std::to_string(flags) + "/" +
                        std::to_string(scale));
    }
    std::vector<std::string> fonts;
};

TEST_F(KYNTranslatorTest, FontAliasesAndTheFontLibrary)
{
    RecordingFontMap map;
    EXPECT_FALSE(translator.SetupFonts(nullptr));
    ASSERT_TRUE(translator.SetupFonts(&map));
    // The defaults are Arial Rounded MT Bold and style Normal. The bold alias gets both name and
    // style from the locale, the italic one only its style, which shows as flag 1 beside the
    // default name.
    EXPECT_EQ((std::vector<std::string>{"$QV_Normalfont=Arial Rounded MT Bold/0/1.000000",
                                        "$QV_Boldfont=Sans Heavy/2/1.000000",
                                        "$QV_Italicfont=Arial Rounded MT Bold/1/1.000000"}),
              map.fonts);

    // en_US names no font library: the default is used, and said so.
    const std::u16string warning =
        u"GetFinalFontPath couldn't find FONTMAP_FONTLIB, using default: fonts_en.swf";
    std::u16string folder;
    translator.GetFontLibFolder(folder);
    std::u16string path;
    // Marks the end of the log so that only lines written after it are searched.
    size_t mark = KynLogTexts::Lines().size();
    translator.GetFontLibPath(path);
    EXPECT_EQ(folder + u"fonts_en.swf", path);
    EXPECT_TRUE(KynLogTexts::LoggedSince(mark, warning));
    ASSERT_TRUE(translator.SetLocale(u"de_DE"));
    // The mark must move past the first warning, or the check below would find that one.
    mark = KynLogTexts::Lines().size();
    translator.GetFontLibPath(path);
    EXPECT_EQ(folder + u"fonts_de.swf", path);
    EXPECT_FALSE(KynLogTexts::LoggedSince(mark, warning)) << "the locale names its library";
}

// The font library lies below the resource folder "res": the client finds it from its install folder and from
// the resource folder itself, whatever the folders above hold ("res" in their names, spaces, accents).
TEST(KYNTranslatorFontLibrary, TheFolderIsFoundFromTheInstallFolderOrTheResourceFolder)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/kyn-translator-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path scratch = pattern;
    const std::filesystem::path here = std::filesystem::current_path();
    struct Case
    {
        const char* folder;
        const char* expected;
    };
    // The last folder name has to be exactly "res": "Res" and "myres" still get "/res" added, and
    // a "res" higher up has no effect.
    const Case cases[] = {
        {"fresh", "fresh/res/ui/fontlibs/"},
        {"opt/resources", "opt/resources/res/ui/fontlibs/"},
        {"a res dir/Résumé/clone", "a res dir/Résumé/clone/res/ui/fontlibs/"},
        {"install/res", "install/res/ui/fontlibs/"},
        {"a res dir/Résumé/clone/res", "a res dir/Résumé/clone/res/ui/fontlibs/"},
        {"install/Res", "install/Res/res/ui/fontlibs/"},
        {"install/myres", "install/myres/res/ui/fontlibs/"},
    };
    // Finding the folder sends no interface messages, so no table is needed.
    KYNTranslator translator(nullptr);
    for (const Case& c : cases)
    {
        const std::filesystem::path folder = scratch / c.folder;
        std::filesystem::create_directories(folder);
        ASSERT_EQ(0, ::chdir(folder.c_str())) << c.folder;
        std::u16string path;
        translator.GetFontLibFolder(path);
        // Converting to UTF-8 keeps the accented folder names comparable with the paths used to
        // create them.
        EXPECT_EQ(WStringToUTF8(path), scratch.string() + "/" + c.expected) << c.folder;
    }
    // Back to the starting folder before the scratch tree is removed, as later tests open their
    // fixtures relative to it.
    EXPECT_EQ(0, ::chdir(here.c_str()));
    std::filesystem::remove_all(scratch);
}

TEST_F(KYNTranslatorTest, MovieTextsWithAMarkAreSubstituted)
{
    std::u16string title = u"#TITLE";
    // True says the text was handled, not that it changed.
    EXPECT_TRUE(translator.TranslateMovieText(title));
    EXPECT_EQ(u"#TITLE", title); // no phrase reference in it: unchanged
    std::u16string reference = u"%[TITLE] screen";
    EXPECT_TRUE(translator.TranslateMovieText(reference));
    EXPECT_EQ(u"Title screen", reference);
    // Only the first character counts as the mark; a reference further in does not make the text
    // eligible.
    std::u16string plain = u"Plain %[TITLE]";
    EXPECT_FALSE(translator.TranslateMovieText(plain));
    EXPECT_EQ(u"Plain %[TITLE]", plain);
}

TEST(KYNTranslatorSingleton, OneTranslatorForTheProcess)
{
    EXPECT_EQ(&GetKYNTranslator(), &GetKYNTranslator());
    // Texts of game-data rows are localised unless someone turns that off.
    EXPECT_TRUE(GetKYNTranslator().GetLocalizeDbStrings());
}

} // namespace
