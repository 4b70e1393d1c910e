// Files committed together when the file system refuses a step: a folder standing at a target, a rename
// refused after the commit was decided (by this program's own rename, which a case may make fail), also
// with the writer killed on the way.
#include "TempFolder.h"

#include "kynutil/KynStringConvert.h"
#include "kynutil/SafeFileWriter.h"
#include "kynutil/testing/KynKillHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// How many renames pass before one is refused (negative: none is), and a target whose renames are all
// refused (empty: none).
std::atomic<int> g_renamesBeforeRefusal{-1};
std::string g_refusedTarget;
// How many renames are made before the process ends right after the next one (negative: it does not).
std::atomic<int> g_renamesBeforeStop{-1};
} // namespace

extern "C" int rename(const char* from, const char* to)
{
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    const bool refused = (!g_refusedTarget.empty() && g_refusedTarget == to) || g_renamesBeforeRefusal == 0;
    if (g_renamesBeforeRefusal >= 0)
        --g_renamesBeforeRefusal;
    if (refused)
    {
        errno = EACCES;
        return -1;
    }
    const int renamed = real(from, to);
    if (g_renamesBeforeStop >= 0 && g_renamesBeforeStop-- == 0)
        ::_exit(0);
    return renamed;
}

namespace
{
struct RefusalScope
{
    ~RefusalScope()
    {
        g_renamesBeforeRefusal = -1;
        g_refusedTarget.clear();
    }
};

bool CommitPair(const std::string& a, const std::string& b, const std::string& textA,
                const std::string& textB)
{
    SafeFileWriter first(a, "wb", false);
    SafeFileWriter second(b, "wb", false);
    FILE* fileA = nullptr;
    FILE* fileB = nullptr;
    if (first.Open(&fileA) != 0 || second.Open(&fileB) != 0)
        return false;
    std::fputs(textA.c_str(), fileA);
    std::fputs(textB.c_str(), fileB);
    return SafeFileWriter::CommitTogether({&first, &second});
}

// What a reader finds once it has finished any interrupted commit of the pair.
std::string ReadPair(const TempFolder& temp)
{
    for (const char* name : {"b", "a"})
        SafeFileWriter::FinishInterruptedCommit(UTF8ToWString(temp.Prefix() + name));
    return temp.Read("a") + "+" + temp.Read("b");
}
} // namespace

// A folder where the second file should go cannot take a file: the commit answers false before anything
// changed, and the first file is not left new beside the second's old one.
TEST(SafeFileWriterRefusalTest, AFolderAtATargetRefusesTheWholeCommit)
{
    TempFolder temp;
    temp.Write("a", "old a");
    std::filesystem::create_directories(temp.Prefix() + "b/inside");
    EXPECT_FALSE(CommitPair(temp.Prefix() + "a", temp.Prefix() + "b", "new a", "new b"));
    EXPECT_EQ(temp.Read("a"), "old a");
    EXPECT_TRUE(std::filesystem::is_directory(temp.Prefix() + "b/inside"));
    EXPECT_EQ(KynKillHarness::Leftovers(temp.Prefix()), "");
    SafeFileWriter::FinishInterruptedCommit(UTF8ToWString(temp.Prefix() + "a"));
    EXPECT_EQ(temp.Read("a"), "old a");
}

// A folder where a commit mark would stand is no mark: opening a writer of the file reads nothing from it,
// and a commit that needs the mark there answers false with the old files.
TEST(SafeFileWriterRefusalTest, AFolderWhereAMarkWouldStandIsNoMark)
{
    for (const char* folder : {"a~commit", "b~commit"})
    {
        SCOPED_TRACE(folder);
        TempFolder temp;
        temp.Write("a", "old a");
        temp.Write("b", "old b");
        std::filesystem::create_directories(temp.Prefix() + folder + "/inside");
        EXPECT_FALSE(CommitPair(temp.Prefix() + "a", temp.Prefix() + "b", "new a", "new b"));
        EXPECT_EQ(ReadPair(temp), "old a+old b");
        EXPECT_TRUE(std::filesystem::is_directory(temp.Prefix() + folder + "/inside"));
    }
}

// Whichever rename is refused (a mark's, a file's, one putting an old file back), the answer says what the
// targets hold, a later reader changes nothing, and nothing of the commit stays beside them. A first file
// that did not exist before is gone again when the commit is undone.
TEST(SafeFileWriterRefusalTest, ARefusedRenameLeavesWhatTheAnswerSays)
{
    for (const bool firstExisted : {true, false})
    {
        for (int refused = 0; refused < 8; ++refused)
        {
            SCOPED_TRACE("rename " + std::to_string(refused) +
                         (firstExisted ? "" : ", no first file before"));
            TempFolder temp;
            if (firstExisted)
                temp.Write("a", "old a");
            temp.Write("b", "old b");
            const std::string before = temp.Read("a") + "+old b";
            bool answer = false;
            {
                RefusalScope scope;
                g_renamesBeforeRefusal = refused;
                answer = CommitPair(temp.Prefix() + "a", temp.Prefix() + "b", "new a", "new b");
            }
            const std::string found = temp.Read("a") + "+" + temp.Read("b");
            EXPECT_EQ(found, answer ? "new a+new b" : before);
            EXPECT_EQ(std::filesystem::exists(temp.Prefix() + "a"), answer || firstExisted);
            EXPECT_EQ(KynKillHarness::Leftovers(temp.Prefix()), "");
            EXPECT_EQ(ReadPair(temp), found);
        }
    }
}

// The second target refuses every rename, so every commit is decided and then undone: killed anywhere on
// the way, the reader (refused the same) finds the old pair.
TEST(SafeFileWriterRefusalTest, ACommitUndoneAfterItsDecisionIsOldAfterAnyKill)
{
    TempFolder temp;
    const std::string a = temp.Write("a", "old a");
    const std::string b = temp.Write("b", "old b");
    RefusalScope scope;
    g_refusedTarget = b;
    KynKillHarness harness;
    harness.kills = 60;
    harness.maxDelayMicroseconds = 3000;
    const std::string problem = harness.Run(
        [&](int version)
        { return CommitPair(a, b, "new a " + std::to_string(version), "new b " + std::to_string(version)); },
        [&]() -> std::string
        {
            const std::string pair = ReadPair(temp);
            return pair == "old a+old b" ? std::string() : "the pair holds " + pair;
        });
    EXPECT_EQ(problem, "");
}

// The same commit ended right after each of its renames in turn, where a kill at a random moment may miss the
// few between the decision and the undoing: whichever rename was the last, and however often the reader's own
// undoing of it is ended the same way, the reader finds the old pair, and no mark stays. (Once the
// old first file was back in place, a reader redid the rename of its new file over it and then took that for a
// member without an old file: the first file was lost.)
TEST(SafeFileWriterRefusalTest, ACommitUndoneAfterItsDecisionIsOldWhicheverRenameItStoppedAfter)
{
    const auto stoppedAfter = [](int renames, const std::function<void()>& step)
    {
        const pid_t child = ::fork();
        if (child == 0)
        {
            g_renamesBeforeStop = renames;
            step();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    };
    for (int stop = 0; stop < 10; ++stop)
    {
        for (int readerStop = -1; readerStop < 4; ++readerStop)
        {
            SCOPED_TRACE("the commit stopped after rename " + std::to_string(stop) + ", the reader after " +
                         std::to_string(readerStop));
            TempFolder temp;
            const std::string a = temp.Write("a", "old a");
            const std::string b = temp.Write("b", "old b");
            RefusalScope scope;
            g_refusedTarget = b;
            stoppedAfter(stop, [&] { CommitPair(a, b, "new a", "new b"); });
            if (readerStop >= 0)
                stoppedAfter(readerStop, [&] { ReadPair(temp); });
            EXPECT_EQ(ReadPair(temp), "old a+old b");
            // The first file's temporary file may stay where the commit had not marked it yet: it may as well
            // be a later write's. No mark and no kept old file stays.
            const std::string left = KynKillHarness::Leftovers(temp.Prefix());
            EXPECT_EQ(left.find("commit"), std::string::npos) << left;
            EXPECT_EQ(left.find("kept"), std::string::npos) << left;
        }
    }
}
