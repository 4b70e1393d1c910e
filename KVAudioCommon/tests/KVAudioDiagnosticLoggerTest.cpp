/*
 * Checks the diagnostic logger by comparing the file it writes, byte for byte, with records built
 * by hand. A record is a 4-byte time, an 8-byte tag and then the raw payload, with no size field
 * between them. The fixture gives each test its own file path, a clock that moves only when told
 * to, and a capture of the reports. Further tests cover refused groups, repeated and failed
 * set-up, and the table of tags.
 */
#include "KVAudioCommon/KVAudioDiagnosticLogger.h"
#include "ReportCapture.h"
#include "TempFolder.h"

#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

using namespace KVAudio;

namespace
{
class KVAudioDiagnosticLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = m_folder.Path("FMODDiagnosticLog.bin");
        m_logger.SetClock(m_clock, 0);
    }
    // Runs after tests that never set the logger up or have already shut it down, so ShutDown has
    // to accept both.
    void TearDown() override { m_logger.ShutDown(); }

    std::string Contents() const { return m_folder.Contents("FMODDiagnosticLog.bin"); }

    // One record as it stands in the file.
    static std::string Record(int32_t time, const char* tag, const void* data, size_t size)
    {
        // The time is copied in the machine's own byte order, so the expected bytes follow the
        // platform just as a raw write does.
        std::string bytes(reinterpret_cast<const char*>(&time), 4);
        // Takes exactly eight bytes without looking for a terminator, so short tags must be passed
        // with their padding.
        bytes.append(tag, 8);
        bytes.append(static_cast<const char*>(data), size);
        return bytes;
    }
    // The type of the value fixes the payload size: uint32_t(6) adds four bytes, uint8_t(1) adds
    // one and 0.5f adds four.
    template <class T> static std::string Record(int32_t time, const char* tag, T value)
    {
        return Record(time, tag, &value, sizeof value);
    }

    TempFolder m_folder;
    std::string m_path;
    ManualClock m_clock{1000}; // one tick a millisecond
    CKVAudioDiagnosticLogger m_logger;
    ReportCapture m_capture;
};
} // namespace

TEST_F(KVAudioDiagnosticLoggerTest, LoggingOffWritesNothingAndCreatesNoFile)
{
    EXPECT_FALSE(m_logger.Log("EVSYSUPD", nullptr, 0));
    // An empty group is the right shape for this tag, as a later test shows, so the refusal here
    // comes from the logger not being set up.
    EXPECT_FALSE(m_logger.LogGroup(KVAudioDiagTag::EventSystemUpdate, {}));
    EXPECT_FALSE(std::filesystem::exists(m_path));
}

TEST_F(KVAudioDiagnosticLoggerTest, RecordGroupsAsGoldenBytes)
{
    ASSERT_TRUE(m_logger.SetUp(m_path));
    m_clock.SetCounter(1234);

    char name[kDiagNameFieldSize];
    // The array starts uninitialised, so the comparison below also proves that the rest of the
    // field is filled with zeros after the name.
    FillDiagNameField(name, "abc");
    uint32_t mode = 6;
    uint32_t serial = 0;
    EXPECT_TRUE(
        m_logger.LogGroup(KVAudioDiagTag::GetEventByName, {{name, sizeof name}, {&mode, 4}, {&serial, 4}}));

    uint32_t length = 3;
    float value = 0.5f;
    // The length record comes before the text and must state its size, here 3 for "vol". The text
    // is stored without a terminator.
    EXPECT_TRUE(m_logger.LogGroup(KVAudioDiagTag::EventSetParameter,
                                  {{&serial, 4}, {&length, 4}, {"vol", length}, {&value, 4}}));
    uint8_t immediate = 1;
    EXPECT_TRUE(m_logger.LogGroup(KVAudioDiagTag::EventStop, {{&serial, 4}, {&immediate, 1}}));
    uint32_t parameterID = 7;
    // Times are taken when a group is logged: the groups above carry 1234, and those from here on
    // carry 2000.
    m_clock.SetCounter(2000);
    EXPECT_TRUE(m_logger.LogGroup(KVAudioDiagTag::SetMusicParameter, {{&parameterID, 4}, {&value, 4}}));
    EXPECT_TRUE(m_logger.LogGroup(KVAudioDiagTag::EventSystemUpdate, {}));

    std::string nameBytes(512, '\0');
    nameBytes.replace(0, 3, "abc");
    // Each record of a group repeats the time and tag. The twelve records have 12 header bytes
    // each, 144 in all, and 548 bytes of payload, which makes a file of 692 bytes. EVSYSUPD has no
    // payload but still leaves its header.
    std::string expected = Record(1234, "GETEVBYN", nameBytes.data(), 512) +
                           Record(1234, "GETEVBYN", uint32_t(6)) + Record(1234, "GETEVBYN", uint32_t(0)) +
                           Record(1234, "EVSETPRM", uint32_t(0)) + Record(1234, "EVSETPRM", uint32_t(3)) +
                           Record(1234, "EVSETPRM", "vol", 3) + Record(1234, "EVSETPRM", 0.5f) +
                           Record(1234, "EVSTOP  ", uint32_t(0)) + Record(1234, "EVSTOP  ", uint8_t(1)) +
                           Record(2000, std::string("SETMUSP\0", 8).c_str(), uint32_t(7)) +
                           Record(2000, std::string("SETMUSP\0", 8).c_str(), 0.5f) +
                           Record(2000, "EVSYSUPD", nullptr, 0);
    EXPECT_EQ(expected, Contents()) << "each record is on disk as soon as it is written";
}

TEST_F(KVAudioDiagnosticLoggerTest, AGroupThatDoesNotMatchItsTagIsRefused)
{
    ASSERT_TRUE(m_logger.SetUp(m_path));
    uint32_t value = 1;
    // The second record of EVSTOP is a single byte, so four bytes do not fit the group.
    EXPECT_FALSE(m_logger.LogGroup(KVAudioDiagTag::EventStop, {{&value, 4}, {&value, 4}}));
    // Here the sizes are consistent except that the length record says 5 while the text after it
    // has 3 bytes.
    uint32_t wrongLength = 5;
    EXPECT_FALSE(
        m_logger.LogGroup(KVAudioDiagTag::CategoryVolume, {{&wrongLength, 4}, {"abc", 3}, {&value, 4}}));
    // Nothing reaches the file, not even the leading records that were valid: a group is checked
    // as a whole before writing starts.
    EXPECT_EQ("", Contents());
    EXPECT_EQ((std::vector<std::string>{"Records do not match the group of tag EVSTOP  !",
                                        "Records do not match the group of tag CATVOL  !"}),
              ReportCapture::Bodies());
}

TEST_F(KVAudioDiagnosticLoggerTest, ASecondSetUpTruncatesAndAFailedOneReportsThePath)
{
    ASSERT_TRUE(m_logger.SetUp(m_path));
    EXPECT_TRUE(m_logger.Log("MUSRESET", nullptr, 0));
    m_logger.ShutDown();
    ASSERT_TRUE(m_logger.SetUp(m_path));
    EXPECT_EQ("", Contents());
    m_logger.ShutDown();

    // The parent folder does not exist, so the file cannot be created.
    std::string bad = m_folder.Path("missing/log.bin");
    EXPECT_FALSE(m_logger.SetUp(bad));
    EXPECT_FALSE(m_logger.GetIsSetUp());
    std::vector<std::string> bodies = ReportCapture::Bodies();
    // Two reports are expected for the one failure, and only the text of the second, which names
    // the full path, is compared.
    ASSERT_EQ(2u, bodies.size());
    EXPECT_EQ("Failed to set up log file " + bad + "!", bodies[1]);
}

TEST(KVAudioDiagnosticTags, TheTableHoldsEveryTagOnceWithItsGroup)
{
    std::set<std::string> tags;
    for (int32_t i = 0; i < int32_t(KVAudioDiagTag::Count); ++i)
    {
        const KVAudioDiagTagInfo& info = GetKVAudioDiagTagInfo(KVAudioDiagTag(i));
        // Insertion fails on a duplicate, so this proves the tags distinct. The explicit length of
        // 8 keeps padding and zero bytes in the comparison.
        EXPECT_TRUE(tags.insert(std::string(info.tag, 8)).second) << info.tag;
        EXPECT_GE(info.recordCount, 0);
        EXPECT_LE(info.recordCount, 4);
    }
    EXPECT_EQ(27u, tags.size());
    // The literal's own terminator is the eighth byte compared, so this tag is padded with a zero,
    // unlike the space-padded EVSTOP.
    EXPECT_EQ(0, std::memcmp("SETMUSP", GetKVAudioDiagTagInfo(KVAudioDiagTag::SetMusicParameter).tag, 8));
}
