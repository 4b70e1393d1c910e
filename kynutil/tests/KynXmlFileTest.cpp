#include "kynutil/KynXmlFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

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

// TinyXML itself, on texts placed against an unreadable page: with the one terminating zero its own file
// reading gives them it reads past the end; with the tail LoadXmlFile gives them it stops inside the tail.
TEST(KynXmlFileDeathTest, TheZeroTailKeepsTinyXmlInsideTheBuffer)
{
    const char* const texts[] = {"<a b=\"\xF2",
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a b=\"\xF2",
                                 "\xEF\xBB\xBF<a b=\"\xF2",
                                 "<a>\xF4",
                                 "<\xF0",
                                 "<a b='\xF2",
                                 "<!-- \xF2",
                                 "<a><![CDATA[\xF2",
                                 "<a \xF2"};
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    auto parseAgainstGuard = [page](const char* text, size_t zeros, TiXmlEncoding encoding)
    {
        void* mapped = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        char* guard = static_cast<char*>(mapped) + page;
        ASSERT_EQ(::mprotect(guard, page, PROT_NONE), 0);
        const size_t length = std::strlen(text);
        char* start = guard - length - zeros;
        std::memcpy(start, text, length);
        std::memset(start + length, 0, zeros);
        TiXmlDocument document;
        document.Parse(start, nullptr, encoding);
        ::munmap(mapped, 2 * page);
    };
    for (const char* text : texts)
    {
        for (TiXmlEncoding encoding : {TIXML_DEFAULT_ENCODING, TIXML_ENCODING_UTF8})
            parseAgainstGuard(text, kXmlZeroTail, encoding);
    }
    EXPECT_DEATH(parseAgainstGuard(texts[0], 1, TIXML_ENCODING_UTF8), "");
}

TEST(KynXmlFile, ReadsAsTinyXmlReadsTheFile)
{
    TempFolder temp;
    using namespace std::string_literals;
    const std::string documents[] = {
        "<a b=\"1\">x\r\ny\rz</a>"s,
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a b=\"caf\xC3\xA9\"/>"s,
        "<a>before</a>\0<b/>"s,
        "<a>\r\r\n\n\r</a>\r"s,
        "\r\n<a b=\"x\ry\"/>\r\n\r"s,
        "<a>end\r\0\r\n</a>"s,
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

// What stands under the name and is no file is refused as a file that does not open, before its reported size
// is taken for the text's: a folder's is the largest offset there is on some file systems.
TEST(KynXmlFile, WhatIsNoFileIsRefusedAsUnopenable)
{
    TempFolder temp;
    std::filesystem::create_directories(temp.Prefix() + "kyn.xml/inside");
    for (const std::string& path :
         {temp.Prefix() + "kyn.xml", std::string("/dev/zero"), temp.Prefix() + "none"})
    {
        SCOPED_TRACE(path);
        std::vector<char> text;
        int error = 0;
        EXPECT_FALSE(ReadXmlText(path, text, error));
        EXPECT_EQ(error, TiXmlBase::TIXML_ERROR_OPENING_FILE);
        TiXmlDocument document;
        EXPECT_FALSE(LoadXmlFile(document, path));
        EXPECT_EQ(document.ErrorId(), TiXmlBase::TIXML_ERROR_OPENING_FILE);
    }
}
