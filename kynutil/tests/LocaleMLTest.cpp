/*
 * Tests that a LocaleML document is read into the right sequence of calls and that those calls
 * build the right tables. ReadLocaleML drives a LocaleMLImport: RecordingImport turns the calls
 * into text lines, which shows the reader alone, while LocaleMLImporter stores them per locale,
 * which shows what is kept or dropped. Documents come from a temporary folder or from fixtures
 * found relative to the working directory. Captured log lines are shared by the whole process, so
 * a test that compares them has to clear them first.
 */
#include "kynutil/LocaleML.h"
#include "kynutil/KynLogger.h"
#include "kynutil/LocaleMLImporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{

// Keeps what the process-wide logger delivers at level 2 and above; the logger cannot drop a reporter, so
// one is installed for the whole test program.
std::vector<std::pair<int32_t, std::u16string>>& LoggedLines()
{
    static std::vector<std::pair<int32_t, std::u16string>> lines;
    class Capture : public KynLogger::Reporter
    {
    public:
        Capture() : Reporter(2) {}
        bool Log(const char16_t* text, int32_t level) override
        {
            lines.emplace_back(level, text);
            return true;
        }
    };
    // The initializer runs on the first call alone, so later calls add no second reporter, which
    // would store each line twice. Lines logged before that first call are not captured.
    static bool installed = []
    {
        GetKynLogger().AddReporter(std::make_unique<Capture>());
        return true;
    }();
    (void)installed;
    return lines;
}

// Writes each call as one line, so a test compares the whole reading at once.
class RecordingImport : public LocaleMLImport
{
public:
    void Error(const char* text) override { Add("Error ", text); }
    void SetLocaleCount(int32_t count) override { lines.push_back("count " + std::to_string(count)); }
    void AddLocale(const char* name) override { Add("locale ", name); }
    void BeginPhrase(const char* id) override { Add("phrase ", id); }
    // Add starts the line and the text is then joined to it, as in "text en_US=Hi". A null text is
    // written as "(null)", because building a std::string from a null pointer is undefined.
    void AddTranslation(const char* locale, const char* text) override
    {
        Add("text ", locale);
        lines.back() += std::string("=") + (text ? text : "(null)");
    }
    void EndPhrase() override { lines.push_back("end"); }
    void BeginFont(const char* id) override { Add("font ", id); }
    void AddFontTranslation(const char* locale, const char* text) override
    {
        Add("fonttext ", locale);
        lines.back() += std::string("=") + (text ? text : "(null)");
    }
    void EndFont() override { lines.push_back("endfont"); }

    std::vector<std::string> lines;

private:
    void Add(const char* what, const char* text)
    {
        lines.push_back(what + std::string(text ? text : "(null)"));
    }
};

// Gives each test a folder named after it and removes the folder with its contents afterwards,
// even when an assertion ended the test early.
class LocaleMLFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("localeml-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& text)
    {
        std::string path = (folder / name).string();
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // the file closed before the caller opens the path. An existing file of the same name is
        // truncated.
        std::ofstream(path) << text;
        return path;
    }

    std::filesystem::path folder;
};

TEST_F(LocaleMLFiles, VersionAndRootChecks)
{
    struct Case
    {
        const char* document;
        bool read;
        const char* error;
    };
    // Versions 1.0 and 1.2 pass while 0.9 and 1.21 do not, so there is a lower and an upper limit.
    // A missing version and one that is no number share a message, and an unclosed root is
    // reported as a load failure although its version is good.
    const Case cases[] = {
        {"<localization version=\"1.2\"/>", true, nullptr},
        {"<localization version=\"1.0\"/>", true, nullptr},
        {"<localization version=\"1.21\"/>", false, "Bad/Unsupported version detected."},
        {"<localization version=\"0.9\"/>", false, "Bad/Unsupported version detected."},
        {"<localization version=\"x\"/>", false, "Malformed LocaleML, failed to parse version."},
        {"<localization/>", false, "Malformed LocaleML, failed to parse version."},
        {"<other version=\"1.2\"/>", false, "Malformed LocaleML, localization tag not present."},
        {"<localization version=\"1.2\">", false, "TinyXML failed to load locale file."},
        {"<localization version=\"1.2\" b=\"\xF2", false, "TinyXML failed to load locale file."},
    };
    for (const Case& c : cases)
    {
        RecordingImport import;
        EXPECT_EQ(c.read, ReadLocaleML(Write("case.xml", c.document), import)) << c.document;
        if (c.error != nullptr)
        {
            // Comparing the whole list also shows that the error is the one call made: no locale
            // or phrase of a refused document reaches the import.
            EXPECT_EQ(std::vector<std::string>{std::string("Error ") + c.error}, import.lines) << c.document;
        }
        else
        {
            // An empty root is valid and makes no call at all, not even a locale count of 0.
            EXPECT_TRUE(import.lines.empty()) << c.document;
        }
    }
    RecordingImport missing;
    EXPECT_FALSE(ReadLocaleML((folder / "absent.xml").string(), missing));
    EXPECT_EQ(std::vector<std::string>{"Error TinyXML failed to load locale file."}, missing.lines);
}

TEST(LocaleML, ReadsLocalesPhrasesAndFontsInFileOrder)
{
    RecordingImport import;
    ASSERT_TRUE(ReadLocaleML("fixtures/locale/locale.xml", import));
    // The reader passes on duplicate texts and undeclared locales unfiltered; choosing among them
    // is left to the import.
    const std::vector<std::string> head = {
        "count 2",
        "locale en_US", // the first child counts whatever its name
        "locale de_DE",
        "phrase HELLO",
        "text en_US=Hi %(who)!",
        "text en_US=ignored: the first text for a locale wins",
        "text de_DE=Hallo %(who)!",
        "text fr_FR=dropped: the locale is not declared",
        "end",
    };
    // Has to end the test on failure: with fewer than 9 lines, begin() + head.size() below would
    // point past the end.
    ASSERT_GE(import.lines.size(), head.size());
    EXPECT_EQ(head, std::vector<std::string>(import.lines.begin(), import.lines.begin() + head.size()));
    const std::vector<std::string> tail = {"font FONTMAP_BOLD_NAME", "fonttext en_US=Sans", "endfont"};
    EXPECT_EQ(tail, std::vector<std::string>(import.lines.end() - 3, import.lines.end()));
}

TEST(LocaleML, ImporterKeepsTheFirstTranslationAndTheLastPhrase)
{
    LocaleMLImporter importer;
    ASSERT_TRUE(ReadLocaleML("fixtures/locale/locale.xml", importer));
    // Entries stand in the order the locales were declared, so index 0 is en_US and index 1 is
    // de_DE.
    const std::vector<LocaleEntry>& locales = importer.GetLocales();
    ASSERT_EQ(2u, locales.size());
    EXPECT_EQ(u"Hi %(who)!", locales[0].phrases.at(u"HELLO"));
    EXPECT_EQ(u"Hallo %(who)!", locales[1].phrases.at(u"HELLO"));
    // Two rules differ here: within one phrase the first text for a locale wins, but a later
    // phrase with the same id replaces the earlier text.
    EXPECT_EQ(u"replaces the earlier NAME phrase", locales[1].phrases.at(u"NAME"));
    EXPECT_EQ(u"Stormrider", locales[0].phrases.at(u"NAME"));
    EXPECT_EQ(u"Sans", locales[0].fonts.at(u"FONTMAP_BOLD_NAME"));
    EXPECT_TRUE(locales[1].fonts.empty());
}

TEST(LocaleML, ImporterRefusesMissingTextsAndKeepsGoing)
{
    // Comes before the importer does anything, because this may be the call that installs the
    // reporter. Clearing also drops lines left by earlier tests.
    LoggedLines().clear();
    LocaleMLImporter importer;
    importer.AddLocale(nullptr);
    importer.AddLocale("en_US");
    importer.BeginPhrase("A");
    // The two pointers are checked independently, so this one call logs two lines, one for the
    // locale and one for the text.
    importer.AddTranslation(nullptr, nullptr);
    importer.AddTranslation("en_US", nullptr);
    // The null text just refused does not count as the first translation, so this one is still
    // stored.
    importer.AddTranslation("en_US", "a");
    importer.EndPhrase();
    ASSERT_EQ(1u, importer.GetLocales().size());
    EXPECT_EQ(u"a", importer.GetLocales()[0].phrases.at(u"A"));
    importer.Error("TinyXML failed to load locale file.");
    const std::vector<std::pair<int32_t, std::u16string>> expected = {
        {3, u"LocaleML Import: Error: trying to AddLocale() with invalid locale pointer"},
        {3, u"LocaleML Import: Error: trying to AddTranslation() with invalid locale pointer"},
        {3, u"LocaleML Import: Error: trying to AddTranslation() with invalid text pointer"},
        {3, u"LocaleML Import: Error: trying to AddTranslation() with invalid text pointer"},
        {3, u"LocaleML Import: Error: TinyXML failed to load locale file."},
    };
    EXPECT_EQ(expected, LoggedLines());
}

TEST_F(LocaleMLFiles, WrittenFileReadsBackWithUtf8Texts)
{
    LocaleMLSource source;
    source.locales = {"en_US", "de_DE"};
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
    // and the "e" would become part of it.
    source.phrases.push_back({"GREETING",
                              {{"en_US", "Hello"},
                               {"de_DE", "Gr\xC3\xBC\xC3\x9F"
                                         "e & <Tsch\xC3\xBCss>"}}});
    source.fonts.push_back({"FONTMAP_FONTLIB", {{"en_US", "fonts_en.swf"}}});
    std::string path = (folder / "out.xml").string();
    ASSERT_TRUE(WriteLocaleML(path, source));

    LocaleMLImporter importer;
    ASSERT_TRUE(ReadLocaleML(path, importer));
    ASSERT_EQ(2u, importer.GetLocales().size());
    EXPECT_EQ(u"Hello", importer.GetLocales()[0].phrases.at(u"GREETING"));
    // The UTF-8 bytes C3 BC decode to U+00FC and C3 9F to U+00DF; "&" and "<" must also survive
    // the XML escaping.
    EXPECT_EQ(u"Gr\u00FC\u00DFe & <Tsch\u00FCss>", importer.GetLocales()[1].phrases.at(u"GREETING"));
    EXPECT_EQ(u"fonts_en.swf", importer.GetLocales()[0].fonts.at(u"FONTMAP_FONTLIB"));

    EXPECT_FALSE(WriteLocaleML((folder / "no-such-folder" / "out.xml").string(), source));
}

} // namespace
