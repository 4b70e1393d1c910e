#include "kynutil/KynXmlFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Printed(const TiXmlDocument& document)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.CStr();
}
} // namespace

// Files that end inside a UTF-8 sequence: TinyXML skips the whole sequence its lead byte announces, so it
// must find zero bytes there rather than the end of a buffer (the sanitizer build shows any read past it).
TEST(KynXmlFile, FilesEndingInsideAUtf8SequenceAreRefused)
{
    TempFolder temp;
    const struct
    {
        const char* what;
        std::string bytes;
        TiXmlEncoding encoding;
    } cases[] = {
        {"attribute, UTF-8 mode", "<a b=\"\xF2", TIXML_ENCODING_UTF8},
        {"attribute, default mode", "<a b=\"\xF2", TIXML_DEFAULT_ENCODING},
        {"declaration, default mode", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a b=\"\xF2",
         TIXML_DEFAULT_ENCODING},
        {"byte-order mark, default mode", "\xEF\xBB\xBF<a b=\"\xF2", TIXML_DEFAULT_ENCODING},
        {"text, UTF-8 mode", "<a>\xF4", TIXML_ENCODING_UTF8},
        {"name, UTF-8 mode", "<\xF0", TIXML_ENCODING_UTF8},
    };
    for (const auto& c : cases)
    {
        TiXmlDocument document;
        EXPECT_FALSE(LoadXmlFile(document, temp.Write("cut.xml", c.bytes), c.encoding)) << c.what;
        EXPECT_TRUE(document.Error()) << c.what;
    }
}

TEST(KynXmlFile, ReadsAsTinyXmlReadsTheFile)
{
    TempFolder temp;
    using namespace std::string_literals;
    const std::string documents[] = {
        "<a b=\"1\">x\r\ny\rz</a>"s,
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a b=\"caf\xC3\xA9\"/>"s,
        "<a>before</a>\0<b/>"s,
        "<a>"s,
        "plain"s,
    };
    for (const std::string& text : documents)
    {
        const std::string path = temp.Write("doc.xml", text);
        for (TiXmlEncoding encoding : {TIXML_DEFAULT_ENCODING, TIXML_ENCODING_UTF8})
        {
            TiXmlDocument ours;
            TiXmlDocument theirs;
            EXPECT_EQ(LoadXmlFile(ours, path, encoding), theirs.LoadFile(path.c_str(), encoding)) << text;
            EXPECT_EQ(ours.ErrorId(), theirs.ErrorId()) << text;
            EXPECT_EQ(Printed(ours), Printed(theirs)) << text;
            EXPECT_STREQ(ours.Value(), path.c_str());
        }
    }

    TiXmlDocument empty;
    EXPECT_FALSE(LoadXmlFile(empty, temp.Write("empty.xml", "")));
    EXPECT_EQ(empty.ErrorId(), TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
    TiXmlDocument absent;
    EXPECT_FALSE(LoadXmlFile(absent, temp.Prefix() + "absent.xml"));
    EXPECT_EQ(absent.ErrorId(), TiXmlBase::TIXML_ERROR_OPENING_FILE);

    // A document read before keeps nothing of it.
    TiXmlDocument reused;
    ASSERT_TRUE(LoadXmlFile(reused, temp.Write("one.xml", "<one/>")));
    EXPECT_FALSE(LoadXmlFile(reused, temp.Write("two.xml", "<two>")));
    EXPECT_EQ(reused.FirstChildElement("one"), nullptr);
}
