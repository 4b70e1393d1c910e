/*
 * Checks the file class through real files in a temporary folder, looking at return values, file
 * contents and the exact reports made. The main rules under test are that the first set-up fixes
 * path and mode, that a written file takes its final name only at ShutDown, and that a zero-sized
 * transfer succeeds on any open file. The trace variant is the exception to the second rule, since
 * its data can be read under its name at once.
 */
#include "KVAudioCommon/KVAudioFile.h"
#include "ReportCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace KVAudio;

namespace
{
class KVAudioFileTest : public ::testing::Test
{
protected:
    std::string Path(const char* name) const { return m_folder.Path(name); }
    std::string Contents(const char* name) const { return m_folder.Contents(name); }
    void Put(const char* name, const char* text) const
    {
        // The temporary stream is closed at the end of the statement, so the content is on disk
        // when Put returns.
        std::ofstream(Path(name), std::ios::binary) << text;
    }

    TempFolder m_folder;
    ReportCapture m_capture;
};
} // namespace

TEST_F(KVAudioFileTest, SizeZeroSucceedsInEitherModeButNotWhenClosed)
{
    CKVAudioFile file;
    // The check for being set up comes before the shortcut for size zero, so a closed file refuses
    // even an empty transfer.
    EXPECT_FALSE(file.Read(nullptr, 0));
    EXPECT_FALSE(file.Write(nullptr, 0));
    ASSERT_TRUE(file.SetUp(Path("zero.dat"), true));
    EXPECT_TRUE(file.Write(nullptr, 0));
    // Reading from a file opened for writing would normally be refused; size zero succeeds before
    // the mode and the null pointer are looked at.
    EXPECT_TRUE(file.Read(nullptr, 0));
    file.ShutDown();
    ASSERT_TRUE(file.SetUp(Path("zero.dat"), false));
    EXPECT_TRUE(file.Read(nullptr, 0));
    EXPECT_TRUE(file.Write(nullptr, 0));
    file.ShutDown();
    EXPECT_EQ((std::vector<std::string>{"Not set up!", "Not set up!"}), ReportCapture::Bodies());
}

TEST_F(KVAudioFileTest, TheFirstModeAndPathStayAcrossASecondSetUp)
{
    Put("first.dat", "abcd");
    CKVAudioFile file;
    ASSERT_TRUE(file.SetUp(Path("first.dat"), false));
    // Answers true because the file is already set up, yet ignores both arguments: the Write below
    // is refused and second.dat is never created.
    EXPECT_TRUE(file.SetUp(Path("second.dat"), true));
    EXPECT_FALSE(file.Write("x", 1));
    char buffer[4];
    // Refused before anything is read, so the position does not move and the next Read still gets
    // all four bytes from the start.
    EXPECT_FALSE(file.Read(nullptr, 4));
    EXPECT_TRUE(file.Read(buffer, 4));
    EXPECT_EQ("abcd", std::string(buffer, 4));
    // This single failed read accounts for the last two reports in the list below.
    EXPECT_FALSE(file.Read(buffer, 1)) << "past the end";
    file.ShutDown();
    EXPECT_FALSE(std::filesystem::exists(Path("second.dat")));
    EXPECT_EQ(
        (std::vector<std::string>{"Cannot write to file opened for read!", "Cannot read to NULL pointer!",
                                  "Failed to read!", "Failed to read from file!"}),
        ReportCapture::Bodies());
}

TEST_F(KVAudioFileTest, AMissingFileForReadingIsSilentAnUnwritablePathIsReportedByName)
{
    CKVAudioFile file;
    // A missing input file is signalled by the return value alone, while a failed open for writing
    // is also reported.
    EXPECT_FALSE(file.SetUp(Path("missing.dat"), false));
    EXPECT_TRUE(ReportCapture::Reports().empty());
    std::string unwritable = Path("no/such/folder/out.dat");
    EXPECT_FALSE(file.SetUp(unwritable, true));
    EXPECT_FALSE(file.GetIsSetUp());
    EXPECT_EQ((std::vector<std::string>{"Failed to open file " + unwritable + " for writing!"}),
              ReportCapture::Bodies());
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.Write(nullptr, 1));
}

TEST_F(KVAudioFileTest, AWrittenFileReplacesTheOldOneOnlyWhenComplete)
{
    Put("mixer.dat", "old content");
    {
        CKVAudioFile file;
        ASSERT_TRUE(file.SetUp(Path("mixer.dat"), true));
        EXPECT_TRUE(file.Write("new", 3));
        // A refused Write does not spoil the file: the three bytes already written still replace
        // the old content at ShutDown.
        EXPECT_FALSE(file.Write(nullptr, 2));
        EXPECT_EQ("old content", Contents("mixer.dat")) << "not until the file is complete";
        file.ShutDown();
    }
    EXPECT_EQ("new", Contents("mixer.dat"));
    {
        CKVAudioFile abandoned;
        ASSERT_TRUE(abandoned.SetUp(Path("mixer.dat"), true));
        EXPECT_TRUE(abandoned.Write("half", 4));
    } // deleted while set up: reported, and the unfinished write never takes the file's place
    EXPECT_EQ("new", Contents("mixer.dat"));
    EXPECT_EQ("Destructor called while still set up!", ReportCapture::Bodies().back());
    // Level 3 is the critical level, so being destroyed while set up ranks above the ordinary
    // errors.
    EXPECT_EQ(3, ReportCapture::Reports().back().first);
}

TEST_F(KVAudioFileTest, ATraceFileIsReadableUnderItsNameWhileWritten)
{
    CKVAudioTraceFile trace;
    ASSERT_TRUE(trace.SetUp(Path("trace.bin"), true));
    EXPECT_TRUE(trace.Write("rec1", 4));
    // Read back before ShutDown, which shows that the trace file is neither held in a buffer nor
    // kept under another name until it is complete.
    EXPECT_EQ("rec1", Contents("trace.bin"));
    trace.ShutDown();
}
