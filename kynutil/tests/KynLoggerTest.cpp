/*
 * Checks how KynLogger hands messages to its reporters, and what the debug and file reporters
 * write. A message walks the reporters in the order they were added, each one's threshold decides
 * whether it gets the text, and the results are combined into one answer. Most tests add a
 * reporter that notes deliveries in a journal owned by the test, so the journal must outlive the
 * logger. The file tests replace both time sources: a ManualClock decides when a file rotates, and
 * FakeNow supplies the stamps in lines and file names.
 */
#include "kynutil/KynLogger.h"
#include "kynutil/KynDebugReporter.h"
#include "kynutil/KynFileReporter.h"
#include "kynutil/KynStringConvert.h"
#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

namespace
{

struct Delivery
{
    int reporter;
    int32_t level;
    std::u16string text;
};

// Records what reaches it into a shared journal, and answers as told.
class RecordingReporter : public KynLogger::Reporter
{
public:
    // The journal is held by reference and may be shared by several reporters, so their deliveries
    // appear in one common order; `id` tells them apart.
    RecordingReporter(int32_t threshold, int id, std::vector<Delivery>& journal, bool answer = true)
        : Reporter(threshold), mId(id), mJournal(journal), mAnswer(answer)
    {
    }
    bool Log(const char16_t* text, int32_t level) override
    {
        mJournal.push_back({mId, level, text});
        return mAnswer;
    }

private:
    int mId;
    std::vector<Delivery>& mJournal;
    bool mAnswer;
};

// Reduces the journal to the ids in order of delivery, so one comparison covers both who received
// a message and in which order.
std::vector<int> Receivers(const std::vector<Delivery>& journal)
{
    std::vector<int> ids;
    for (const auto& d : journal)
        ids.push_back(d.reporter);
    return ids;
}

// Writes each message to the standard error stream, as the death test below reads it.
class StderrReporter : public KynLogger::Reporter
{
public:
    StderrReporter() : Reporter(0) {}
    bool Log(const char16_t* text, int32_t) override
    {
        std::fprintf(stderr, "%s\n", WStringToString(text).c_str());
        return true;
    }
};

// Logs from its destructor, which the exit runs after the logger's own exit step.
struct LogsWhenDestroyed
{
    ~LogsWhenDestroyed()
    {
        // The logger must still be callable at this point and answer false instead of touching
        // reporters that are gone.
        const bool logged = GetKynLogger().Log(u"late message", 3);
        std::fprintf(stderr, "%s\n", logged ? "late message logged" : "late message ignored");
    }
};

TEST(KynLoggerDeathTest, AMessageFromADestructorAfterTheLoggersExitIsIgnoredWithoutACrash)
{
    // A fresh process, whose logger no earlier test has used.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit undoes static objects in the reverse order of their construction, so `early`, built
    // first, is destroyed last. Adding a reporter before the first message also keeps the default
    // debug reporter out, whose "3:early message" line would break the anchored pattern.
    EXPECT_EXIT(
        {
            static LogsWhenDestroyed early; // built before the logger's first use
            GetKynLogger().AddReporter(std::make_unique<StderrReporter>());
            GetKynLogger().Log(u"early message", 3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^early message\nlate message ignored\n$");
}

// A reporter gets a message when the level is at least its threshold: level 3 reaches the
// thresholds 2 and 0 but not 5. Level -1 reaches none of them and still returns true, because
// being skipped is not a failure.
TEST(KynLogger, ThresholdWalkInOrderAdded)
{
    std::vector<Delivery> journal;
    KynLogger logger;
    logger.AddReporter(std::make_unique<RecordingReporter>(5, 1, journal));
    logger.AddReporter(std::make_unique<RecordingReporter>(2, 2, journal));
    logger.AddReporter(std::make_unique<RecordingReporter>(0, 3, journal));
    const struct
    {
        int32_t level;
        std::vector<int> receivers;
    } cases[] = {{3, {2, 3}}, {5, {1, 2, 3}}, {1, {3}}, {-1, {}}, {2, {2, 3}}};
    for (const auto& c : cases)
    {
        journal.clear();
        EXPECT_TRUE(logger.Log(u"m", c.level)) << c.level;
        EXPECT_EQ(c.receivers, Receivers(journal)) << c.level;
    }
}

TEST(KynLogger, FailureOfOneReporterDoesNotStopTheWalk)
{
    std::vector<Delivery> journal;
    KynLogger logger;
    logger.AddReporter(std::make_unique<RecordingReporter>(0, 1, journal, false));
    logger.AddReporter(std::make_unique<RecordingReporter>(0, 2, journal));
    // One false answer makes the whole result false, though the second reporter has accepted the
    // message.
    EXPECT_FALSE(logger.Log(u"m", 1));
    EXPECT_EQ((std::vector<int>{1, 2}), Receivers(journal));
}

TEST(KynLogger, DefaultDebugReporterComesFirstAndStays)
{
    std::vector<Delivery> journal;
    KynLogger logger;
    EXPECT_EQ(0u, logger.GetReporterCount());
    // A logger starts empty and creates its debug reporter when the first message finds no other.
    // The reporter added afterwards misses this message, which is why the journal holds one entry
    // below.
    EXPECT_TRUE(logger.Log(u"before any reporter", 0));
    EXPECT_EQ(1u, logger.GetReporterCount());
    logger.AddReporter(std::make_unique<RecordingReporter>(0, 1, journal));
    EXPECT_TRUE(logger.Log(u"after", 0));
    EXPECT_EQ(2u, logger.GetReporterCount());
    EXPECT_EQ(1u, journal.size());

    std::FILE* out = std::tmpfile();
    KynLogger::DebugReporter debug(0, out);
    EXPECT_TRUE(debug.Log(u"caf\u00E9", 3));
    // The C library requires repositioning between writing and reading the same stream.
    std::rewind(out);
    // Zero-filled and read one byte short, so the text stays terminated.
    char text[32] = {};
    std::fread(text, 1, sizeof(text) - 1, out);
    EXPECT_STREQ("3:caf\xC3\xA9\n", text);
    std::fclose(out);
}

// The reporter of the first message stays first and keeps receiving everything at its threshold 0, also
// once the configured debugger reporter writes to the same stream at a threshold of its own.
TEST(KynLogger, EarlyMessageReporterKeepsReceivingEverything)
{
    KynLogger logger;
    // Capturing has to begin before the first message, which already writes to standard error.
    testing::internal::CaptureStderr();
    logger.Log(u"early", 4);
    logger.AddReporter(std::make_unique<KynLogger::DebugReporter>(3));
    // Level 4 passes both thresholds, 0 and 3, so the line appears twice; the level 2 message
    // after it passes just the first.
    logger.Log(u"twice", 4);
    logger.Log(u"below the threshold", 2);
    EXPECT_EQ("4:early\n4:twice\n4:twice\n2:below the threshold\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(2u, logger.GetReporterCount());
}

TEST(KynLogger, FormattingCutAndSilencing)
{
    std::vector<Delivery> journal;
    KynLogger logger;
    logger.AddReporter(std::make_unique<RecordingReporter>(0, 1, journal));
    // An empty or null format is refused before any reporter is asked.
    EXPECT_FALSE(logger.LogF(1, u""));
    EXPECT_FALSE(logger.LogF(1, nullptr));
    EXPECT_TRUE(journal.empty());

    // Here %s takes 16-bit text, and %I64d, the Windows runtime's spelling, must work for a 64-bit
    // number.
    EXPECT_TRUE(logger.LogF(4, u"Failed to write temp file for %s (%I64d)", u"a.xml", -5LL));
    EXPECT_EQ(u"Failed to write temp file for a.xml (-5)", journal.back().text);
    const std::u16string big(10000, u'x');
    EXPECT_TRUE(logger.LogF(1, u"%s", big.c_str()));
    // Formatted text is cut at 8191 characters, and the cut message still counts as logged.
    EXPECT_EQ(std::u16string(8191, u'x'), journal.back().text);
    // Each byte becomes one character: E9 turns into U+00E9. Read as UTF-8, these bytes would be
    // malformed.
    EXPECT_TRUE(logger.LogNarrow("\xE9t\xE9", 2));
    EXPECT_EQ(u"\u00E9t\u00E9", journal.back().text);

    // Disable makes later calls return false without dropping a reporter; Shutdown below is what
    // removes them.
    logger.Disable();
    journal.clear();
    EXPECT_FALSE(logger.Log(u"m", 5));
    EXPECT_FALSE(logger.LogF(5, u"m"));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(1u, logger.GetReporterCount()) << "Disable keeps the reporters";
    logger.Shutdown();
    EXPECT_EQ(0u, logger.GetReporterCount());
}

TEST(KynLogger, ConcurrentLoggingKeepsEveryMessage)
{
    std::vector<Delivery> journal;
    KynLogger logger;
    logger.AddReporter(std::make_unique<RecordingReporter>(0, 1, journal));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 2000; ++i)
                    logger.LogF(1, u"thread message %d", i);
            });
    for (auto& thread : threads)
        thread.join();
    // The journal is a plain vector without a lock of its own, so the count of 4 * 2000 holds only
    // if the logger lets one thread at a time into a reporter.
    EXPECT_EQ(8000u, journal.size());
}

// The file reporter calls FakeNow for the wall time, so a test changes stamps and file names by
// editing this variable.
std::tm gFakeNow{};
std::tm FakeNow()
{
    return gFakeNow;
}

// A scratch folder for log files, and a fixed wall clock.
class KynFileReporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, since mkdtemp replaces the X characters in place with the name it
        // picked.
        char pattern[] = "/tmp/kynutil-log-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        mRoot = pattern;
        // Set afresh for each test, as the rotation test moves the hour.
        gFakeNow = std::tm{};
        // tm_year counts from 1900 and tm_mon from zero, so 126 and 11 appear as 26 and 12 in a
        // file name.
        gFakeNow.tm_year = 126;
        gFakeNow.tm_mon = 11;
        gFakeNow.tm_mday = 17;
        gFakeNow.tm_hour = 11;
        gFakeNow.tm_min = 8;
        gFakeNow.tm_sec = 41;
    }
    void TearDown() override { std::filesystem::remove_all(mRoot); }

    static std::string Read(const std::u16string& path)
    {
        std::stringstream all;
        all << std::ifstream(std::filesystem::path(ToHost(path))).rdbuf();
        return all.str();
    }
    // Reporter names use backslashes even on this host; they must become slashes before the file
    // can be opened for reading.
    static std::string ToHost(const std::u16string& path)
    {
        std::string host = WStringToUTF8(path);
        for (auto& c : host)
            if (c == '\\')
                c = '/';
        return host;
    }

    std::string mRoot;
};

TEST_F(KynFileReporterTest, FileNamePattern)
{
    std::tm when = gFakeNow;
    EXPECT_EQ(
        u"C:\\Users\\x\\Log Files\\log_game_12-17-26_11-08-41__4242.log",
        KynLogger::FileReporter::BuildFileName(u"C:\\Users\\x\\Log Files", u"log", u"game", when, 4242));
    // A closing backslash is not doubled, and forward slashes in the folder are turned into
    // backslashes.
    EXPECT_EQ(KynLogger::FileReporter::BuildFileName(u"C:\\Users\\x\\Log Files\\", u"log", u"game", when, 1),
              KynLogger::FileReporter::BuildFileName(u"C:/Users/x/Log Files", u"log", u"game", when, 1));
    // Empty parts vanish together with their separators, and a number of 0 drops the "__" ending.
    EXPECT_EQ(u"game_12-17-26_11-08-41.log",
              KynLogger::FileReporter::BuildFileName(u"", u"", u"game", when, 0));
}

TEST_F(KynFileReporterTest, LinesAndTheCut)
{
    ManualClock clock;
    KynLogger::FileReporter reporter(2, UTF8ToWString(mRoot), 0, clock, FakeNow);
    ASSERT_TRUE(reporter.IsOpen());
    EXPECT_TRUE(std::regex_match(WStringToUTF8(reporter.GetFileName()),
                                 std::regex(".*\\\\log_kynutil_tests_12-17-26_11-08-41__[0-9]+\\.log")));
    EXPECT_TRUE(reporter.Log(u"Unable to load scene HUD.", 3));
    EXPECT_TRUE(reporter.Log(u"\u4E2D", 4));
    const std::u16string full(8191, u'y');
    // Level 1 lies below this reporter's threshold of 2 and is written all the same: the threshold
    // is applied by the logger's walk, not inside Log.
    EXPECT_TRUE(reporter.Log(full.c_str(), 1));
    reporter.Flush();
    // The 8191 limit covers the entire line. The stamp, the level and two tabs take 8 + 1 + 1 + 1
    // = 11 characters, which leaves 8180 for the text.
    const std::string expectedLong = "11:08:41\t1\t" + std::string(8191 - 11, 'y'); // no line feed left
    EXPECT_EQ("11:08:41\t3\tUnable to load scene HUD.\n11:08:41\t4\t\xE4\xB8\xAD\n" + expectedLong,
              Read(reporter.GetFileName()));
}

TEST_F(KynFileReporterTest, RotationStartsANewFile)
{
    ManualClock clock(1000);
    // Built before its folder exists: the reporter does not create the folder, stays closed, and
    // refuses messages even after the folder appears.
    KynLogger::FileReporter still(0, UTF8ToWString(mRoot + "/still"), 0, clock, FakeNow);
    std::filesystem::create_directories(mRoot + "/still");
    KynLogger::FileReporter fixed(0, UTF8ToWString(mRoot + "/still"), 0, clock, FakeNow);
    KynLogger::FileReporter hourly(0, UTF8ToWString(mRoot), 3600, clock, FakeNow);
    ASSERT_TRUE(fixed.IsOpen());
    EXPECT_FALSE(still.IsOpen()) << "its folder did not exist";
    EXPECT_FALSE(still.Log(u"lost", 1));

    EXPECT_TRUE(hourly.Log(u"first", 1));
    // At 3599 of 3600 seconds the file stays the same. The new wall-clock hour changes the stamp
    // but does not cause a rotation.
    clock.AdvanceSeconds(3599);
    gFakeNow.tm_hour = 12;
    EXPECT_TRUE(hourly.Log(u"same file", 1));
    EXPECT_EQ(hourly.GetFileName(), hourly.GetCurrentFileName());
    // Reaching exactly 3600 seconds is enough for the next message to open a new file.
    clock.AdvanceSeconds(1);
    EXPECT_TRUE(hourly.Log(u"new file", 1));
    EXPECT_TRUE(fixed.Log(u"never rotates", 1));
    EXPECT_EQ(fixed.GetFileName(), fixed.GetCurrentFileName());

    // GetFileName keeps the first file's name, and GetCurrentFileName follows the rotation. The
    // names differ here because the wall-clock hour was moved too.
    EXPECT_NE(hourly.GetFileName(), hourly.GetCurrentFileName());
    EXPECT_NE(std::u16string::npos, hourly.GetCurrentFileName().find(u"_12-17-26_12-08-41__"));
    // The old file was written out as it closed.
    EXPECT_EQ("11:08:41\t1\tfirst\n12:08:41\t1\tsame file\n", Read(hourly.GetFileName()));
    hourly.Flush();
    EXPECT_EQ("12:08:41\t1\tnew file\n", Read(hourly.GetCurrentFileName()));
}

// Every line is in the file once it is logged, whatever its level: a run killed right after "Connecting..."
// leaves that line as the file's last, not some lines before it.
TEST_F(KynFileReporterTest, EachLineIsInTheFileAsSoonAsItIsLogged)
{
    ManualClock clock(1000);
    KynLogger logger;
    auto owned = std::make_unique<KynLogger::FileReporter>(0, UTF8ToWString(mRoot), 0, clock, FakeNow);
    // Taken now because the logger owns the reporter after the move.
    const std::u16string path = owned->GetFileName();
    logger.AddReporter(std::move(owned));
    std::string expected;
    for (const auto& [text, level] :
         {std::pair{u"Connecting...", 1}, {u"notice", 2}, {u"warning", 3}, {u"Character list", 0}})
    {
        logger.Log(text, level);
        expected += "11:08:41\t" + std::to_string(level) + "\t" + WStringToUTF8(text) + "\n";
        // Reads through a separate stream and without calling Flush, so a line still held in the
        // reporter's buffer would fail here.
        EXPECT_EQ(expected, Read(path)) << WStringToUTF8(text);
    }
}

} // namespace
