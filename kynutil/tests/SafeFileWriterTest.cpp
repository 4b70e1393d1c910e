#include "kynutil/SafeFileWriter.h"
#include "TempFolder.h"
#include "kynutil/KynFileEnumerator.h"
#include "kynutil/KynStringConvert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// Writes the text through a writer, committing or not.
void WriteThrough(const std::string& path, const std::string& text, bool commit)
{
    SafeFileWriter writer(path, "wb", false);
    FILE* file = nullptr;
    ASSERT_EQ(0, writer.Open(&file));
    std::fwrite(text.data(), 1, text.size(), file);
    if (commit)
    {
        EXPECT_TRUE(writer.Commit());
    }
}
} // namespace

TEST(SafeFileWriterTest, WriteCommitCases)
{
    TempFolder temp;
    const std::string path = temp.Prefix() + "scene.lvl";
    // A new target: created by the commit, no temporary or backup left.
    WriteThrough(path, "first", true);
    EXPECT_EQ("first", temp.Read("scene.lvl"));
    EXPECT_FALSE(Exists(path + "~"));
    EXPECT_FALSE(Exists(path + "~~"));
    // Over an existing target: replaced whole.
    WriteThrough(path, "second", true);
    EXPECT_EQ("second", temp.Read("scene.lvl"));
    EXPECT_FALSE(Exists(path + "~"));
    // Destroyed without a commit: the target keeps its content, the unfinished file stays beside it.
    WriteThrough(path, "unfinished", false);
    EXPECT_EQ("second", temp.Read("scene.lvl"));
    EXPECT_EQ("unfinished", temp.Read("scene.lvl~"));
}

// A leftover temporary file is an unfinished write: reading never takes it in place of the target, and the
// commit of the read removes it.
TEST(SafeFileWriterTest, ReadNeverPromotesALeftover)
{
    for (bool keepBackup : {false, true})
    {
        TempFolder temp;
        const std::string path = temp.Write("terrain.raw", "good");
        temp.Write("terrain.raw~", "half");
        SafeFileWriter reader(path, "RB", keepBackup);
        EXPECT_TRUE(reader.TempExists());
        FILE* file = nullptr;
        ASSERT_EQ(0, reader.Open(&file));
        char buffer[8] = {};
        EXPECT_EQ(4u, std::fread(buffer, 1, sizeof(buffer), file));
        EXPECT_STREQ("good", buffer) << keepBackup;
        EXPECT_TRUE(reader.Commit());
        EXPECT_FALSE(reader.TempExists());
        EXPECT_EQ("good", temp.Read("terrain.raw"));
    }
}

TEST(SafeFileWriterTest, OpenErrorsAreReported)
{
    TempFolder temp;
    SafeFileWriter reader(temp.Prefix() + "missing", "rb", false);
    FILE* file = nullptr;
    EXPECT_EQ(ENOENT, reader.Open(&file));
    EXPECT_FALSE(reader.Commit());
    SafeFileWriter writer(temp.Prefix() + "no/folder/file", "wb", false);
    EXPECT_EQ(ENOENT, writer.Open(&file));
}

// A process killed after writing, before or after the commit, leaves the old or the new content, never a mix.
TEST(SafeFileWriterTest, KillAroundTheCommitLosesNothing)
{
    for (bool commitBeforeKill : {false, true})
    {
        TempFolder temp;
        const std::string path = temp.Write("zone.qvz", "old content");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            SafeFileWriter writer(path, "wb", false);
            FILE* file = nullptr;
            if (writer.Open(&file) != 0)
            {
                _exit(3);
            }
            std::fputs("new content", file);
            std::fflush(file);
            if (commitBeforeKill)
            {
                writer.Commit();
            }
            kill(getpid(), SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(commitBeforeKill ? "new content" : "old content", temp.Read("zone.qvz"));
        EXPECT_EQ(!commitBeforeKill, Exists(path + "~"));
    }
}

TEST(KynFileEnumeratorTest, ListsMatchesSkippingDotNames)
{
    TempFolder temp;
    temp.Write("a.txt", "");
    temp.Write("B.TXT", "");
    temp.Write(".hidden.txt", "");
    temp.Write("c.dat", "");
    KynFileEnumerator enumerator(UTF8ToWString(temp.Prefix() + "*.txt").c_str());
    std::set<std::u16string> names;
    while (const char16_t* name = enumerator.Next())
    {
        names.insert(name);
    }
    EXPECT_EQ((std::set<std::u16string>{u"a.txt", u"B.TXT"}), names);
    EXPECT_EQ(nullptr, enumerator.Next());
    KynFileEnumerator none(nullptr);
    EXPECT_EQ(nullptr, none.Next());
}
