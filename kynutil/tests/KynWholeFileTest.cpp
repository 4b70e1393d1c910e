/*
 * Checks that a whole file is read to its last byte and that a name which is no regular file is
 * refused without an exception. One table runs several readers against a folder standing in a
 * file's place, with a missing file beside it for comparison. The other tests cover large and
 * empty files, a device, a kernel file and the memory held by a small file.
 */
#include "kynutil/KynWholeFile.h"

#include "TempFolder.h"
#include "kynutil/KynCrashPayload.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynXmlFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace
{
// A folder stands where each reader's file should be: the reader answers as it answers a missing file, and
// nothing throws out of it.
struct FolderCase
{
    const char* reader;
    std::function<void(const std::string& folder, const std::string& missing)> check;
};

TEST(KynWholeFileTest, AFolderInAFilesPlaceIsAFileThatDoesNotOpen)
{
    // The buffers start out filled, so that a refused read is seen to empty them instead of
    // leaving old bytes for the caller to mistake for the file.
    const FolderCase cases[] = {
        {"ReadWholeFile (text)",
         [](const std::string& folder, const std::string&)
         {
             std::string bytes = "left over";
             EXPECT_FALSE(ReadWholeFile(folder, bytes));
             EXPECT_TRUE(bytes.empty());
         }},
        {"ReadWholeFile (bytes)",
         [](const std::string& folder, const std::string&)
         {
             std::vector<uint8_t> bytes{1, 2};
             EXPECT_FALSE(ReadWholeFile(folder, bytes));
             EXPECT_TRUE(bytes.empty());
         }},
        {"ReadXmlText",
         [](const std::string& folder, const std::string&)
         {
             std::vector<char> text;
             int error = 0;
             EXPECT_FALSE(ReadXmlText(folder, text, error));
             EXPECT_EQ(TiXmlBase::TIXML_ERROR_OPENING_FILE, error);
         }},
        {"OpenRegularFile",
         [](const std::string& folder, const std::string&)
         {
             std::ifstream stream;
             // On Linux a folder can be opened for reading and only the read itself fails, so a
             // plain open would not tell it from a file.
             EXPECT_FALSE(OpenRegularFile(stream, folder, std::ios::binary | std::ios::ate));
             EXPECT_FALSE(stream.is_open());
         }},
        {"KynCrashPayload::Build",
         [](const std::string& folder, const std::string& missing)
         {
             // The payload for a folder is compared with the one for a missing dump, so the test
             // does not depend on the payload's format.
             EXPECT_EQ(KynCrashPayload::Build(u"Error", UTF8ToWString(missing)),
                       KynCrashPayload::Build(u"Error", UTF8ToWString(folder)))
                 << "a folder as the dump leaves the dump out";
         }},
    };
    TempFolder temp;
    const std::string folder = temp.Prefix() + "a file.dat";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    for (const FolderCase& test : cases)
    {
        // Names the reader in every failure of its row, as the checks sit in separate lambdas.
        SCOPED_TRACE(test.reader);
        EXPECT_NO_THROW(test.check(folder, temp.Prefix() + "missing.dat"));
    }
}

TEST(KynWholeFileTest, ReadsAFileWholeAndRefusesWhatIsNone)
{
    TempFolder temp;
    std::string large(200000, '\0');
    // 7 and 256 have no common factor, so the bytes run through all 256 values before they repeat,
    // with zero, CR and LF among them.
    for (size_t i = 0; i < large.size(); ++i)
    {
        large[i] = static_cast<char>(i * 7);
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(temp.Write("large.bin", large), bytes));
    EXPECT_EQ(large, bytes) << "a file of several blocks, zero bytes and all";

    // An empty file is read with success and replaces the old contents with nothing; a missing one
    // is refused.
    bytes = "left over";
    EXPECT_TRUE(ReadWholeFile(temp.Write("empty.bin", ""), bytes));
    EXPECT_TRUE(bytes.empty());

    EXPECT_FALSE(ReadWholeFile(temp.Prefix() + "missing.bin", bytes));
    EXPECT_FALSE(ReadWholeFile("/dev/null", bytes)) << "a device is no regular file";

    // The kernel's files report no size and are read to their end.
    std::vector<char> arguments;
    // The file holds this program's own command line, so it has at least the program's name in it.
    ASSERT_TRUE(ReadWholeFile("/proc/self/cmdline", arguments));
    EXPECT_FALSE(arguments.empty());
}

// The bytes of a file are often kept while a load waits: a small file takes no more room than it holds.
TEST(KynWholeFileTest, ASmallFileTakesTheRoomOfItsBytes)
{
    TempFolder temp;
    const std::string small(1477, 'q');
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(temp.Write("small.qbxml", small), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), small);
    // One spare byte is allowed. Growing the vector by doubling would end at a capacity of 2048
    // for these 1477 bytes and fail here.
    EXPECT_LE(bytes.capacity(), small.size() + 1);
}
} // namespace
