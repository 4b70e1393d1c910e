#include "kynutil/SafeFileWriter.h"
#include "TempFolder.h"
#include "kynutil/KynFileEnumerator.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynKillHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// A narrow path is the host's own, as the working folder or a build path gives it: folder names with spaces
// and accents are written where they name, never re-encoded into another folder.
TEST(SafeFileWriterTest, ANarrowPathNamesTheHostsFolders)
{
    TempFolder temp;
    for (const std::string& folder : {std::string("a res dir"), std::string("R\xC3\xA9sum\xC3\xA9")})
    {
        ASSERT_TRUE(std::filesystem::create_directory(temp.Prefix() + folder)) << folder;
        WriteThrough(temp.Prefix() + folder + "/kyn.xml", folder, true);
        EXPECT_EQ(folder, temp.Read(folder + "/kyn.xml")) << folder;
        EXPECT_FALSE(Exists(temp.Prefix() + folder + "/kyn.xml~")) << folder;
    }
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

// A complete file that cannot take the target's place (a folder stands there) answers false and leaves no
// temporary file holding its space.
TEST(SafeFileWriterTest, AFailedRenameKeepsTheTargetAndRemovesTheTemporaryFile)
{
    TempFolder temp;
    const std::string path = temp.Prefix() + "taken";
    std::filesystem::create_directories(path + "/inside");
    SafeFileWriter writer(path, "wb", false);
    FILE* file = nullptr;
    ASSERT_EQ(0, writer.Open(&file));
    std::fputs("content", file);
    EXPECT_FALSE(writer.Commit());
    EXPECT_FALSE(Exists(path + "~"));
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
}

namespace
{
// Opens a writer and writes the text into its temporary file.
bool OpenAndWrite(SafeFileWriter& writer, const std::string& text)
{
    FILE* file = nullptr;
    return writer.Open(&file) == 0 && std::fputs(text.c_str(), file) >= 0;
}
} // namespace

TEST(SafeFileWriterTest, FilesCommittedTogetherAreReplacedTogether)
{
    TempFolder temp;
    const std::string render = temp.Write("house.glb", "old render");
    const std::string physics = temp.Write("house.hkx", "old physics");
    {
        SafeFileWriter first(render, "wb", false);
        SafeFileWriter second(physics, "wb", false);
        ASSERT_TRUE(OpenAndWrite(first, "new render") && OpenAndWrite(second, "new physics"));
        EXPECT_TRUE(SafeFileWriter::CommitTogether({&first, &second}));
    }
    EXPECT_EQ("new render", temp.Read("house.glb"));
    EXPECT_EQ("new physics", temp.Read("house.hkx"));
    EXPECT_EQ("", KynKillHarness::Leftovers(temp.Prefix())) << "no temporary file and no mark stays";

    // A writer that never opened refuses the whole commit; the other's temporary file goes too.
    SafeFileWriter opened(render, "wb", false);
    SafeFileWriter unopened(physics, "wb", false);
    ASSERT_TRUE(OpenAndWrite(opened, "third render"));
    EXPECT_FALSE(SafeFileWriter::CommitTogether({&opened, &unopened}));
    EXPECT_EQ("new render", temp.Read("house.glb"));
    EXPECT_EQ("", KynKillHarness::Leftovers(temp.Prefix()));
}

// Every state a kill can leave a commit of two files in, as the next reader finds it: before the first
// file's mark (the deciding step) the old pair stands, after it the new pair; either way the marks go, and a
// temporary file that belongs to no unfinished commit is left to its own writer.
TEST(SafeFileWriterTest, AReaderFinishesOrUndoesAnInterruptedCommit)
{
    struct Case
    {
        const char* name;
        bool renderRenamed, physicsRenamed;
        bool renderTemp, physicsTemp;
        bool renderMark, physicsMark;
        bool newPair;
        // Temporary files the reader must leave (a later write's) and those it must remove.
        std::vector<std::string> kept, removed;
        // The marks name other files than the pair (a mark not written for it).
        bool foreignMark = false;
    };
    const Case cases[] = {
        {"only the temporary files", false, false, true, true, false, false, false, {"a~", "b~"}, {}},
        {"the other file's mark", false, false, true, true, false, true, false, {"a~"}, {"b~"}},
        {"the deciding mark", false, false, true, true, true, true, true, {}, {"a~", "b~"}},
        {"the first file renamed", true, false, false, true, true, true, true, {}, {"b~"}},
        {"both renamed", true, true, false, false, true, true, true, {}, {}},
        {"the other mark removed", true, true, false, false, true, false, true, {}, {}},
        {"a later write beside a finished member", true, true, false, true, true, false, true, {"b~"}, {}},
        {"marks that name other files", false, false, true, true, true, true, false, {"a~", "b~"}, {}, true},
    };
    for (const Case& c : cases)
    {
        for (const bool renderFirst : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) +
                         (renderFirst ? ", render read first" : ", physics read first"));
            TempFolder temp;
            const std::string a = temp.Prefix() + "a";
            const std::string b = temp.Prefix() + "b";
            temp.Write("a", c.renderRenamed ? "new a" : "old a");
            temp.Write("b", c.physicsRenamed ? "new b" : "old b");
            if (c.renderTemp)
                temp.Write("a~", "new a");
            if (c.physicsTemp)
                temp.Write("b~", c.physicsRenamed ? "later b" : "new b");
            const std::string mark =
                c.foreignMark ? temp.Prefix() + "x\n" + temp.Prefix() + "y\n" : a + "\n" + b + "\n";
            if (c.renderMark)
                temp.Write("a~commit", mark);
            if (c.physicsMark)
                temp.Write("b~commit", mark);
            for (const std::string& path : renderFirst ? std::vector{a, b} : std::vector{b, a})
            {
                SafeFileWriter::FinishInterruptedCommit(UTF8ToWString(path));
            }
            EXPECT_EQ(c.newPair ? "new a" : "old a", temp.Read("a"));
            EXPECT_EQ(c.newPair ? "new b" : "old b", temp.Read("b"));
            EXPECT_FALSE(Exists(a + "~commit"));
            EXPECT_FALSE(Exists(b + "~commit"));
            for (const std::string& name : c.kept)
                EXPECT_TRUE(Exists(temp.Prefix() + name)) << name;
            for (const std::string& name : c.removed)
                EXPECT_FALSE(Exists(temp.Prefix() + name)) << name;
        }
    }
}

// Writes committed while a group is open wait for the group: the targets keep their old content (also for a
// reader in between, which leaves the held file alone) until the group commits them together; a group
// given up removes what it held.
TEST(SafeFileWriterTest, AGroupHoldsItsWritesUntilItCommitsThemTogether)
{
    for (const bool commit : {true, false})
    {
        SCOPED_TRACE(commit ? "committed" : "given up");
        TempFolder temp;
        temp.Write("zone.qvz", "old zone");
        temp.Write("scene.lvl", "old scene");
        {
            SafeFileWriter::CommitGroup group;
            WriteThrough(temp.Prefix() + "zone.qvz", "new zone", true);
            WriteThrough(temp.Prefix() + "scene.lvl", "new scene", true);
            EXPECT_EQ(group.GetHeldPaths().size(), 2u);
            EXPECT_EQ("old zone", temp.Read("zone.qvz"));
            SafeFileWriter reader(temp.Prefix() + "scene.lvl", "rb", false);
            FILE* file = nullptr;
            ASSERT_EQ(0, reader.Open(&file));
            EXPECT_TRUE(reader.Commit());
            EXPECT_EQ("old scene", temp.Read("scene.lvl"));
            if (commit)
                EXPECT_TRUE(group.Commit());
        }
        EXPECT_EQ(commit ? "new zone" : "old zone", temp.Read("zone.qvz"));
        EXPECT_EQ(commit ? "new scene" : "old scene", temp.Read("scene.lvl"));
        EXPECT_EQ("", KynKillHarness::Leftovers(temp.Prefix()));
    }
}
