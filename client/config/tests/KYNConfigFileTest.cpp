/*
 * Pins down how KYNConfigFile turns the text form and the XML form of the settings into a
 * KynNameValue and back. Each test works in its own temporary folder: it makes a file by hand or
 * with the writer, reads it, and compares values, raw text or file identity. The text tests deal
 * with comments, line length and the written layout. The XML tests deal with how values are
 * joined, what survives of an existing document and when a save replaces the file. Where a report
 * is expected, a log capture set up before the calls counts the matching lines.
 */
#include "client/KYNConfigFile.h"

#include "ConfigTestSupport.h"

#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynXmlFile.h"

#include <tinyxml.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace
{

TEST(KYNConfigFile, TextFormReadsEntriesAndSkipsComments)
{
    TempFolder temp;
    KynNameValue set;
    // Set before the read to show that reading adds to the set it is given and does not empty it
    // first.
    set.SetInt32(u"KEPT", 9);
    // An entry is NAME=type:value, and commas part the entries of one line, so the second line
    // gives LOGGING 3 and SERVERNAME alpha. The last line then raises LOGGING to 4. Neither the
    // blank line nor the one without "=" makes the read fail.
    std::string path = temp.Write("boot.cfg", "# comment\r\n"
                                              "LOGGING=1:3,SERVERNAME=0:alpha\r\n"
                                              "  #NOT_A_COMMENT=1:1\n"
                                              "\n"
                                              "NOEQUALS\n"
                                              "LOGGING=1:4\n");
    ASSERT_TRUE(KYNConfigFile::ReadTextConfig(path, set));
    EXPECT_EQ(4, set.GetInt32(u"LOGGING")); // a later entry replaces an earlier one
    EXPECT_EQ(u"alpha", set.GetWString(u"SERVERNAME"));
    EXPECT_EQ(1, set.GetInt32(u"  #NOT_A_COMMENT")); // only a "#" in the first column starts a comment
    EXPECT_EQ(9, set.GetInt32(u"KEPT"));

    KynNameValue none;
    // A file that yields no entry counts as a failed read, the same as an absent one. The store
    // relies on this to go on looking for a shipped file in the next folder.
    EXPECT_FALSE(KYNConfigFile::ReadTextConfig(temp.Write("comments.cfg", "# a\n#b=1:1\n"), none));
    EXPECT_EQ(0u, none.Size());
    EXPECT_FALSE(KYNConfigFile::ReadTextConfig(temp.Folder() + "absent.cfg", none));
}

TEST(KYNConfigFile, OverlongLineIsCutAndReportedAndEndsTheFile)
{
    TempFolder temp;
    LogCapture log;
    // "LONG=0:" takes 7 characters, so the line is 900 over the limit. With the limit of 4095 it
    // has 4995 characters, and 4095 - 7 = 4088 of its x's are kept.
    std::string line = "LONG=0:" + std::string(KYNConfigFile::kMaxLineChars + 900 - 7, 'x');
    KynNameValue set;
    ASSERT_TRUE(
        KYNConfigFile::ReadTextConfig(temp.Write("long.cfg", "FIRST=1:1\n" + line + "\nAFTER=1:2\n"), set));
    EXPECT_EQ(KYNConfigFile::kMaxLineChars - 7, set.GetWString(u"LONG").size());
    EXPECT_EQ(1, set.GetInt32(u"FIRST"));
    // The entries up to and including the cut one count, and the read still returns true. What
    // follows the overlong line is not read.
    EXPECT_FALSE(set.HasKey(u"AFTER"));
    // Reading used to stop here without a word.
    EXPECT_EQ(1u, log.Count(3, u"longer than 4095 characters"));

    KynNameValue exact;
    // "FIT=0:" takes 6 characters, so this line has exactly the greatest length allowed. It must
    // not be cut, so AFTER is read, and the count of reports stays at the one from the first file.
    std::string fits = "FIT=0:" + std::string(KYNConfigFile::kMaxLineChars - 6, 'y');
    ASSERT_TRUE(KYNConfigFile::ReadTextConfig(temp.Write("fits.cfg", fits + "\nAFTER=1:2\n"), exact));
    EXPECT_EQ(2, exact.GetInt32(u"AFTER"));
    EXPECT_EQ(1u, log.Count(3, u"longer than"));
}

TEST(KYNConfigFile, CrLfLineEndsDoNotCountTowardsTheLineLength)
{
    TempFolder temp;
    LogCapture log;
    struct Case
    {
        size_t length;
        bool readOn;
    };
    // The lengths lie just below, at and just above the limit. If the carriage return counted, the
    // line of 4095 would come to 4096, be cut and end the file before AFTER.
    for (const Case c : {Case{4094, true}, Case{4095, true}, Case{4096, false}})
    {
        SCOPED_TRACE(c.length);
        const std::string line = "LONG=0:" + std::string(c.length - 7, 'x');
        KynNameValue set;
        ASSERT_TRUE(KYNConfigFile::ReadTextConfig(temp.Write("crlf.cfg", line + "\r\nAFTER=1:2\r\n"), set));
        // For 4094 characters the whole value of 4087 is expected. For 4096 the line is cut to
        // 4095, which leaves 4088.
        EXPECT_EQ(std::min(c.length, KYNConfigFile::kMaxLineChars) - 7, set.GetWString(u"LONG").size());
        EXPECT_EQ(c.readOn, set.HasKey(u"AFTER"));
    }
    // One log capture spans all three cases, and only the line of 4096 characters may add a
    // report.
    EXPECT_EQ(1u, log.Count(3, u"longer than"));
}

TEST(KYNConfigFile, TextFormWrittenReadsBack)
{
    TempFolder temp;
    LogCapture log;
    KynNameValue set;
    set.SetWString(u"NAME", u"abc");
    set.SetFloat(u"SPEED", 1.5f);
    set.SetBool(u"ON", true);
    std::string path = temp.Folder() + "out.cfg";
    ASSERT_TRUE(KYNConfigFile::WriteTextConfig(path, &set));
    // The entries come out ordered by name, not in the order they were set: ON was set after
    // SPEED. A line feed stands between entries but not after the last. The number before the
    // colon is the type, here 0 for text, 7 for bool and 3 for float.
    EXPECT_EQ("NAME=0:abc\nON=7:1\nSPEED=3:1.5", temp.Read("out.cfg"));
    KynNameValue back;
    ASSERT_TRUE(KYNConfigFile::ReadTextConfig(path, back));
    EXPECT_EQ(1.5f, back.GetFloat(u"SPEED"));
    EXPECT_FALSE(KYNConfigFile::WriteTextConfig(path, nullptr));

    // The writer does not create a missing folder. It fails, and tells so both by its result and
    // by one log line with the full path.
    std::string bad = temp.Folder() + "no-folder/out.cfg";
    EXPECT_FALSE(KYNConfigFile::WriteTextConfig(bad, &set));
    EXPECT_EQ(1u, log.Count(3, u"Failed to save " + std::u16string(bad.begin(), bad.end()) +
                                   u" configuration file."));
}

TEST(KYNConfigFile, XmlOptionsJoinValueSetsAndValues)
{
    TempFolder temp;
    // KEYS shows both ways of joining: the values of one ValueSet are joined with "+" and the sets
    // with "|", while an empty value between others is passed over. So a, nothing, b and then c
    // become "a+b|c".
    std::string path = temp.Write("kyn.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<CharacterSettings>
  <ConfigurableOptions>
    <ConfigurableOption name="KEYS" type="0">
      <ValueSet><Value>a</Value><Value></Value><Value>b</Value></ValueSet>
      <ValueSet><Value>c</Value></ValueSet>
    </ConfigurableOption>
    <Other name="WIDTH" type="5"><ValueSet><Value>1280</Value></ValueSet></Other>
    <ConfigurableOption name="NOTYPE"><ValueSet><Value>1</Value></ValueSet></ConfigurableOption>
    <ConfigurableOption name="EMPTY" type="0"><ValueSet><Value/></ValueSet></ConfigurableOption>
  </ConfigurableOptions>
</CharacterSettings>
)");
    KynNameValue set;
    ASSERT_TRUE(KYNConfigFile::ReadXMLConfig(path, set));
    EXPECT_EQ(u"a+b|c", set.GetWString(u"KEYS"));
    EXPECT_EQ(1280u, set.GetUInt32(u"WIDTH")); // following elements count whatever their names
    // An option without a type attribute gives no entry, yet it does not make the whole read fail.
    EXPECT_FALSE(set.HasKey(u"NOTYPE"));
    EXPECT_EQ(0, set.GetType(u"EMPTY"));

    KynNameValue empty;
    // A well-formed document without options is a successful read that adds nothing, unlike a text
    // file without entries, which fails.
    EXPECT_TRUE(KYNConfigFile::ReadXMLConfig(temp.Write("bare.xml", "<CharacterSettings/>"), empty));
    EXPECT_FALSE(KYNConfigFile::ReadXMLConfig(temp.Write("broken.xml", "<CharacterSettings>"), empty));
    EXPECT_FALSE(KYNConfigFile::ReadXMLConfig(
        temp.Write("cut.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CharacterSettings a=\"\xF2"),
        empty))
        << "a file that ends inside a UTF-8 sequence";
    EXPECT_FALSE(KYNConfigFile::ReadXMLConfig(temp.Folder() + "absent.xml", empty));
    EXPECT_EQ(0u, empty.Size());
}

TEST(KYNConfigFile, OldKeyBindingDocumentLosesItsBindings)
{
    TempFolder temp;
    // Reading this document also changes the file: the VirtualKeys element is taken out and the
    // rest, such as Keep, is saved back. A read of the settings therefore may write to disk.
    std::string path = temp.Write("kyn.xml", "<VirtualKeys><Key name=\"JUMP\"/></VirtualKeys><Keep/>");
    KynNameValue set;
    EXPECT_TRUE(KYNConfigFile::ReadXMLConfig(path, set));
    EXPECT_EQ(0u, set.Size());
    std::string saved = temp.Read("kyn.xml");
    EXPECT_EQ(std::string::npos, saved.find("VirtualKeys"));
    EXPECT_NE(std::string::npos, saved.find("<Keep"));
}

TEST(KYNConfigFile, XmlWrittenReadsBackAndKeepsTheRestOfTheDocument)
{
    TempFolder temp;
    KynNameValue set;
    set.SetWString(u"KEYS", u"a+b|c");
    set.SetUInt32(u"WIDTH", 1280u);
    // "&" and "<" are markup in XML, so this value comes back whole only if the writer escapes it.
    set.SetWString(u"AMP", u"R&D <1>");
    set.SetWString(u"LATIN", u"caf\u00E9 \u00FF");
    std::string path = temp.Folder() + "kyn.xml";
    ASSERT_TRUE(KYNConfigFile::WriteXMLConfig(path, set));
    std::string created = temp.Read("kyn.xml");
    EXPECT_NE(std::string::npos, created.find("<!-- Custom settings for this character -->"));
    EXPECT_NE(std::string::npos, created.find("encoding=\"UTF-8\""));
    KynNameValue back;
    ASSERT_TRUE(KYNConfigFile::ReadXMLConfig(path, back));
    EXPECT_EQ(u"a+b|c", back.GetWString(u"KEYS"));
    EXPECT_EQ(1280u, back.GetUInt32(u"WIDTH"));
    EXPECT_EQ(u"R&D <1>", back.GetWString(u"AMP"));
    // Texts pass to the file byte by byte, so every character up to 255 comes back.
    EXPECT_EQ(u"caf\u00E9 \u00FF", back.GetWString(u"LATIN"));

    // The document has foreign content both outside CharacterSettings (Notes) and inside it beside
    // the options (Extra). A save replaces what ConfigurableOptions holds and leaves those
    // neighbours, so OLD goes and NEW is the one option read back.
    temp.Write("mine.xml", "<?xml version=\"1.0\"?><Notes>keep me</Notes><CharacterSettings><Extra/>"
                           "<ConfigurableOptions><ConfigurableOption name=\"OLD\" type=\"1\"/>"
                           "</ConfigurableOptions></CharacterSettings>");
    KynNameValue one;
    one.SetInt32(u"NEW", 3);
    ASSERT_TRUE(KYNConfigFile::WriteXMLConfig(temp.Folder() + "mine.xml", one));
    std::string merged = temp.Read("mine.xml");
    EXPECT_NE(std::string::npos, merged.find("keep me"));
    EXPECT_NE(std::string::npos, merged.find("<Extra"));
    EXPECT_EQ(std::string::npos, merged.find("OLD"));
    KynNameValue reread;
    ASSERT_TRUE(KYNConfigFile::ReadXMLConfig(temp.Folder() + "mine.xml", reread));
    EXPECT_EQ(3, reread.GetInt32(u"NEW"));
    EXPECT_EQ(1u, reread.Size());
}

// A first save lays out the set's XML text in a new document; a later save into that document rewrites its
// options element by element. Both give the same bytes, and the values come back whatever markup or control
// characters they hold.
TEST(KYNConfigFile, ANewSettingsFileIsTheDocumentOfTheSetsXmlText)
{
    TempFolder temp;
    KynNameValue set;
    set.SetWString(u"AMP", u"R&D <1> \"q\" 'a'");
    set.SetWString(u"LINES", u"one\ttwo\nthree");
    set.SetWString(u"EMPTY", u"");
    set.SetWString(u"KEYS", u"a+b|c");
    set.SetFloat(u"F", 0.5f);
    const std::string path = temp.Folder() + "kyn.xml";
    ASSERT_TRUE(KYNConfigFile::WriteXMLConfig(path, set));
    const std::string created = temp.Read("kyn.xml");

    // The expected text is parsed and printed again instead of being compared as written here.
    // TinyXML drops text that is only whitespace when it parses, so the tabs between the elements
    // do not matter and the layout comes from the printer.
    TiXmlDocument expected;
    ParseXmlText(expected, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"
                           "<!-- Custom settings for this character --><CharacterSettings>\t"
                           "<ConfigurableOptions>" +
                               set.SerializeXMLText() + "\t</ConfigurableOptions></CharacterSettings>");
    ASSERT_FALSE(expected.Error()) << expected.ErrorDesc();
    TiXmlPrinter printer;
    expected.Accept(&printer);
    EXPECT_EQ(printer.Str(), created);

    KynNameValue back;
    ASSERT_TRUE(KYNConfigFile::ReadXMLConfig(path, back));
    // LINES is the delicate one: by default TinyXML folds whitespace inside a text to single
    // spaces when parsing, which would make it "one two three".
    for (const char16_t* key : {u"AMP", u"LINES", u"EMPTY", u"KEYS"})
        EXPECT_EQ(set.GetWString(key), back.GetWString(key)) << WStringToUTF8(key);
    EXPECT_EQ(0.5f, back.GetFloat(u"F"));

    ASSERT_TRUE(KYNConfigFile::WriteXMLConfig(path, set));
    EXPECT_EQ(created, temp.Read("kyn.xml")) << "a save into the document keeps the bytes of the first";
}

TEST(KYNConfigFile, SavingReplacesTheFileWholeInsteadOfRewritingIt)
{
    TempFolder temp;
    KynNameValue first;
    first.SetInt32(u"A", 1);
    std::string path = temp.Folder() + "kyn.xml";
    ASSERT_TRUE(KYNConfigFile::WriteXMLConfig(path, first));
    std::string before = temp.Read("kyn.xml");
    // A second name for the old file shows whether the save wrote into it: a crash in the middle of such a
    // write would leave a cut file behind.
    std::filesystem::create_hard_link(path, temp.Folder() + "witness.xml");
    KynNameValue second;
    second.SetInt32(u"B", 2);
    ASSERT_TRUE(KYNConfigFile::WriteXMLConfig(path, second));
    EXPECT_EQ(before, temp.Read("witness.xml"));
    EXPECT_NE(before, temp.Read("kyn.xml"));
    // The new content is first made under this name, so nothing may be left of it after a good
    // save.
    EXPECT_FALSE(temp.Exists("kyn.xml~"));

    // When the new file cannot be made (a folder takes the safe writer's temporary name) the old one stays
    // as it was.
    std::filesystem::create_directory(path + "~");
    EXPECT_FALSE(KYNConfigFile::WriteXMLConfig(path, first));
    KynNameValue kept;
    ASSERT_TRUE(KYNConfigFile::ReadXMLConfig(path, kept));
    EXPECT_EQ(2, kept.GetInt32(u"B"));
}

TEST(KYNConfigFile, SavingWhatTheFileHoldsAlreadyLeavesItAlone)
{
    // The client saves its settings at every load and at each login and character choice, most often with
    // nothing changed: each replacement of the file waits for the disk twice.
    TempFolder temp;
    KynNameValue values;
    values.SetInt32(u"A", 1);
    values.SetWString(u"LOGIN_NAME", u"tester");
    const std::string path = temp.Folder() + "kyn.xml";
    ASSERT_TRUE(KYNConfigFile::WriteXMLConfig(path, values));
    // The witness stays the same file as kyn.xml only while no save replaced it.
    std::filesystem::create_hard_link(path, temp.Folder() + "witness.xml");
    ASSERT_TRUE(KYNConfigFile::WriteXMLConfig(path, values));
    // This compares the identity of the files, not their content. A replacement with the same
    // bytes would pass a comparison of texts but fail here.
    EXPECT_TRUE(std::filesystem::equivalent(path, temp.Folder() + "witness.xml"));

    // One changed value is enough for a replacement: kyn.xml becomes a new file, and the witness
    // keeps the old one with A = 1.
    values.SetInt32(u"A", 2);
    ASSERT_TRUE(KYNConfigFile::WriteXMLConfig(path, values));
    EXPECT_FALSE(std::filesystem::equivalent(path, temp.Folder() + "witness.xml"));
    KynNameValue reread;
    ASSERT_TRUE(KYNConfigFile::ReadXMLConfig(path, reread));
    EXPECT_EQ(2, reread.GetInt32(u"A"));
}

} // namespace
