/*
 * Checks the file helpers that accept Windows-style paths on a case-sensitive host. Each fixture
 * test gets a fresh scratch folder whose names differ in case from the way the tests ask for them,
 * so a lookup succeeds only if separators and case are resolved. Results are then compared with
 * the real disk through std::filesystem and stat, not through the helpers under test. Tests that
 * change the working directory or an environment variable save the old value and restore it,
 * because both belong to the whole process. Name matching and grouping are also checked on plain
 * strings, without a disk.
 */
#include "kynutil/KynFileSystem.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/NumberedFileGroups.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

// A scratch folder with a few files whose names differ in case from the way data names them.
class KynFileSystemTest : public ::testing::Test
{
protected:
    // Mixed-case names such as Box.NIF are the point of this tree: asking for box.nif would fail
    // on the host without case matching.
    void SetUp() override
    {
        // A writable array and not a pointer to a literal, because mkdtemp replaces the X
        // characters in place with the name it created.
        char pattern[] = "/tmp/kynutil-fs-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        mRoot = pattern;
        std::filesystem::create_directories(mRoot + "/Res/Models");
        Write("Res/Models/Box.NIF");
        Write("Res/readme.txt");
    }
    void TearDown() override { std::filesystem::remove_all(mRoot); }

    // Creates or truncates a one-byte file. The folder must already exist, as a stream does not
    // create it. The stream is a temporary, so the file is closed by the end of the statement.
    void Write(const std::string& relative) { std::ofstream(mRoot + "/" + relative) << "x"; }
    // Leaves the separators and case of the relative part as given, so the helper under test has
    // to sort them out.
    std::u16string Wide(const std::string& relative) const { return UTF8ToWString(mRoot + "/" + relative); }

    std::string mRoot;
};

// Resolving goes part by part: runs of separators count as one, a part that exists in another case
// takes the name on disk, and a drive prefix is dropped. For \res\new\file.txt, res becomes Res,
// new is not found, and the rest is kept as written.
TEST_F(KynFileSystemTest, HostPathResolvesSeparatorsAndCase)
{
    const std::u16string root = UTF8ToWString(mRoot);
    struct Case
    {
        std::u16string path;
        std::string host;
    };
    const Case cases[] = {
        {root + u"\\res\\models\\box.nif", mRoot + "/Res/Models/Box.NIF"},
        {root + u"\\\\RES/Models\\\\BOX.nif", mRoot + "/Res/Models/Box.NIF"},
        {root + u"\\res\\new\\file.txt", mRoot + "/Res/new/file.txt"}, // missing parts stay as written
        {root + u"\\res\\", mRoot + "/Res/"},
        {u"C:\\tmp", "/tmp"},
        {u"a\\b", "a/b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.host, KynHostPath::Resolve(c.path)) << WStringToUTF8(c.path);

    // Characters beyond U+00FF survive into the host name.
    const std::u16string chinese = root + u"\\\u4E2D.txt";
    // The file does not exist yet, so this relies on a missing part being passed through. U+4E2D
    // becomes the three UTF-8 bytes E4 B8 AD, which the next check looks for on disk.
    std::ofstream(KynHostPath::Resolve(chinese)) << "x";
    EXPECT_TRUE(std::filesystem::exists(mRoot + "/\xE4\xB8\xAD.txt"));
    EXPECT_TRUE(FileExists(chinese));
}

TEST_F(KynFileSystemTest, ExistenceAndSearchPaths)
{
    EXPECT_TRUE(FileExists(Wide("RES\\MODELS\\box.nif")));
    EXPECT_TRUE(FileExists(Wide("res"))) << "folders exist too";
    EXPECT_FALSE(FileExists(Wide("res\\none.nif")));
    EXPECT_FALSE(FileExists(u""));
    EXPECT_TRUE(FileExistsNarrow(mRoot + "\\res\\README.TXT"));

    std::string out;
    // Prefixes are tried in order; the first folder does not exist and must simply be passed over.
    const std::vector<std::string> prefixes = {mRoot + "/nowhere/", mRoot + "/res/"};
    EXPECT_TRUE(FindFileInSearchPaths("models\\box.nif", &prefixes, out));
    // The result is prefix plus name as given, with no case or separator corrected, so it still
    // has to go through the resolving helpers before the host can open it.
    EXPECT_EQ(mRoot + "/res/models\\box.nif", out);
    EXPECT_FALSE(FindFileInSearchPaths("models\\none.nif", &prefixes, out));
    // On a miss the output holds the bare name, replacing the path from the search before.
    EXPECT_EQ("models\\none.nif", out);
    EXPECT_FALSE(FindFileInSearchPaths("models\\box.nif", nullptr, out));

    EXPECT_TRUE(IsFileReadWrite(Wide("res\\readme.txt")));
    EXPECT_FALSE(IsFileWriteProtected(Wide("res\\readme.txt")));
    EXPECT_FALSE(IsFileWriteProtected(Wide("res\\missing.txt"))) << "a missing file is not write-protected";
    EXPECT_TRUE(CanOpenFile(Wide("res"), u"README.txt"));
    EXPECT_FALSE(CanOpenFile(Wide("res"), u"missing.txt"));
}

// Clears the write bits on the real file and asks for it in another case, so the permission check
// has to resolve the name first. The superuser can write regardless of these bits, hence the skip.
TEST_F(KynFileSystemTest, WriteProtectedFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    ::chmod((mRoot + "/Res/readme.txt").c_str(), 0444);
    EXPECT_FALSE(IsFileReadWrite(Wide("res\\readme.txt")));
    EXPECT_TRUE(IsFileWriteProtected(Wide("res\\readme.txt")));
}

TEST_F(KynFileSystemTest, CreateDirectoryTree)
{
    // With true, the last part is taken as a file name: a and b are created and c.txt is not. With
    // false, every part becomes a folder.
    EXPECT_TRUE(CreateDirectoryTree(Wide("a\\b\\c.txt"), true));
    EXPECT_TRUE(std::filesystem::is_directory(mRoot + "/a/b"));
    EXPECT_FALSE(std::filesystem::exists(mRoot + "/a/b/c.txt"));
    EXPECT_TRUE(CreateDirectoryTree(Wide("a/b/d/"), false));
    EXPECT_TRUE(std::filesystem::is_directory(mRoot + "/a/b/d"));
    EXPECT_TRUE(CreateDirectoryTree(Wide("RES\\models\\more"), false)) << "existing folders in another case";
    // The new folder must land inside the existing Res/Models and not in a second tree spelled
    // RES/models.
    EXPECT_TRUE(std::filesystem::is_directory(mRoot + "/Res/Models/more"));

    Write("file");
    // A plain file stands where a folder is needed, so the call fails and nothing is created below
    // it.
    EXPECT_FALSE(CreateDirectoryTree(Wide("file\\x\\y"), false));
    EXPECT_FALSE(std::filesystem::exists(mRoot + "/file/x"));
    EXPECT_FALSE(CreateDirectoryTree(u"", false));
    // A path made only of separators names no folder and fails just like an empty one.
    EXPECT_FALSE(CreateDirectoryTree(u"\\\\", false));
}

TEST_F(KynFileSystemTest, CollectAndGroupFiles)
{
    Write("Res/fire.txt");
    Write("Res/fire1.txt");
    Write("Res/fire12.txt");
    Write("Res/fireball.txt");
    // A null extension accepts every file, and true descends into subfolders. Only files are
    // listed, so Models itself does not appear.
    FileList all(Wide("res"), nullptr, true);
    std::vector<std::u16string> files = all.GetFiles();
    // The order in which a directory is read is not defined, so the list is sorted before it is
    // compared.
    std::sort(files.begin(), files.end());
    const std::u16string res = Wide("res");
    // The root stays as the caller spelled it, and the names found below it are joined with
    // backslashes in their case on disk.
    const std::vector<std::u16string> expected = {
        res + u"\\Models\\Box.NIF", res + u"\\fire.txt",     res + u"\\fire1.txt",
        res + u"\\fire12.txt",      res + u"\\fireball.txt", res + u"\\readme.txt",
    };
    EXPECT_EQ(expected, files);
    EXPECT_EQ(5u, FileList(Wide("res"), u"txt", true).GetFiles().size());
    EXPECT_EQ(0u, FileList(Wide("res"), u"nif", true).GetFiles().size()) << "extensions are case-sensitive";
    // The case of the extension matches here, but the only .NIF file is one folder down.
    EXPECT_EQ(0u, FileList(Wide("res"), u"NIF", false).GetFiles().size()) << "not recursive";
    EXPECT_TRUE(FileList(Wide("none"), nullptr, true).GetFiles().empty());

    NumberedFileGroups groups;
    for (const char16_t* name :
         {u"fx\\fire.txt", u"fx\\fire1.txt", u"fx\\fire2.txt", u"fx\\fireball.txt", u"other\\fire3.txt"})
        groups.GetFileList().AddFile(name);
    // The groups exist only after this call, so the files have to be added first. fire opens a
    // group that fire1 and fire2 join, fireball does not join because "ball" is not digits, and
    // fire3 lies in another folder and opens its own. That makes three groups, keyed by name
    // without folder or extension.
    groups.BuildGroups();
    const auto& built = groups.GetGroups();
    ASSERT_EQ(3u, built.size());
    EXPECT_EQ(3u, built.at(u"fire").files.GetFiles().size());
    EXPECT_EQ(1u, built.at(u"fireball").files.GetFiles().size());
    EXPECT_EQ(1u, built.at(u"fire3").files.GetFiles().size())
        << "a new folder starts a group of its own name";
}

TEST_F(KynFileSystemTest, FolderBuilders)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(mRoot);
    // The result uses backslashes and keeps the caller's case; it is not resolved to the name on
    // disk.
    EXPECT_EQ(UTF8ToWString(mRoot) + u"\\res\\readme.txt", GetPathInCurrentDirectory(u"res\\readme.txt"));
    EXPECT_TRUE(FileExists(GetPathInCurrentDirectory(u"RES\\README.TXT")));
    std::filesystem::current_path(previous);

    const char* savedTmp = std::getenv("TMPDIR");
    // The value is copied at once, because the pointer from getenv may no longer be valid after
    // setenv. The pointer itself is compared only with null later, to tell an unset variable from
    // an empty one.
    const std::string previousTmp = savedTmp != nullptr ? savedTmp : "";
    ::setenv("TMPDIR", mRoot.c_str(), 1);
    EXPECT_EQ(UTF8ToWString(mRoot) + u"\\crash.txt", GetTempFilePath(u"crash.txt"));
    if (savedTmp != nullptr)
        ::setenv("TMPDIR", previousTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");

    const char* savedData = std::getenv("XDG_DATA_HOME");
    const std::string previousData = savedData != nullptr ? savedData : "";
    ::setenv("XDG_DATA_HOME", mRoot.c_str(), 1);
    // The folder number 0x1C follows XDG_DATA_HOME, while 0x05 gives an empty path and no error.
    EXPECT_EQ(UTF8ToWString(mRoot), GetSpecialFolderPath(0x1C));
    EXPECT_EQ(u"", GetSpecialFolderPath(0x05));
    if (savedData != nullptr)
        ::setenv("XDG_DATA_HOME", previousData.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

// A null extension matches any name, whereas an empty one matches a name without a dot. Only the
// text after the last dot counts, so a.b.nif has the extension nif.
TEST(KynFileNames, ExtensionsAndNumberedVariants)
{
    EXPECT_TRUE(HasExtension(u"model.NIF", nullptr));
    EXPECT_FALSE(HasExtension(u"model.NIF", u"nif"));
    EXPECT_TRUE(HasExtension(u"a.b.nif", u"nif"));
    EXPECT_TRUE(HasExtension(u".nif", u"nif"));
    EXPECT_TRUE(HasExtension(u"noext", u""));
    // The folder and extension are ignored: fire12 is fire followed only by digits. No digits at
    // all also counts, so fire matches itself, but a shorter name such as fir does not.
    EXPECT_TRUE(IsNumberedVariant(u"fire", u"fx\\fire12.txt"));
    EXPECT_TRUE(IsNumberedVariant(u"fire", u"fx\\fire.txt"));
    EXPECT_FALSE(IsNumberedVariant(u"fire", u"fx\\fireball.txt"));
    EXPECT_FALSE(IsNumberedVariant(u"fire", u"fx\\fir.txt"));
}

TEST(GroupNumberedFilesTest, NumberedNamesJoinTheFirstFileOfTheirFolder)
{
    using Groups = std::vector<std::vector<std::u16string>>;
    // Each row gives a list and the groups expected from it, in input order. In the third row
    // smoke2 is compared with smokey, the first file of the latest group, and not with the earlier
    // smoke files, so it stands alone. An empty list gives no groups.
    const struct
    {
        std::vector<std::u16string> files;
        Groups groups;
    } cases[] = {
        {{}, {}},
        {{u"fx\\fire\\smoke.psb", u"fx\\fire\\smoke01.psb", u"fx\\fire\\smoke02.psb"},
         {{u"fx\\fire\\smoke.psb", u"fx\\fire\\smoke01.psb", u"fx\\fire\\smoke02.psb"}}},
        // Another folder, a name that is not the first's followed by digits, or a later return of the name
        // starts a new group.
        {{u"fx\\smoke.psb", u"fx\\fire\\smoke1.psb", u"fx\\fire\\smokey.psb", u"fx\\fire\\smoke2.psb"},
         {{u"fx\\smoke.psb"}, {u"fx\\fire\\smoke1.psb"}, {u"fx\\fire\\smokey.psb"}, {u"fx\\fire\\smoke2.psb"}}},
        {{u"fx/a.psb", u"fx/a1.psb", u"b.psb", u"b7.psb", u"c.psb"},
         {{u"fx/a.psb", u"fx/a1.psb"}, {u"b.psb", u"b7.psb"}, {u"c.psb"}}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GroupNumberedFiles(c.files), c.groups) << c.files.size();
    }
}

TEST_F(KynFileSystemTest, MovingAFileReplacesTheTargetAndKeepsTheSourceOnFailure)
{
    // The stream is closed at the end of this statement, so the text is on disk before the move.
    std::ofstream(mRoot + "/Res/new.txt") << "new text";
    EXPECT_TRUE(MoveFileReplacing(Wide("Res/new.txt"), Wide("Res/readme.txt")));
    EXPECT_FALSE(std::filesystem::exists(mRoot + "/Res/new.txt"));
    std::ifstream moved(mRoot + "/Res/readme.txt");
    EXPECT_EQ("new text", std::string(std::istreambuf_iterator<char>(moved), {}));

    EXPECT_FALSE(MoveFileReplacing(Wide("Res/missing.txt"), Wide("Res/other.txt")));
    // The target folder is missing, so the move fails; the check below confirms that the source is
    // still there.
    EXPECT_FALSE(MoveFileReplacing(Wide("Res/readme.txt"), Wide("Res/no folder/readme.txt")));
    EXPECT_TRUE(std::filesystem::exists(mRoot + "/Res/readme.txt"));
    EXPECT_FALSE(MoveFileReplacing(u"", Wide("Res/readme.txt")));
}

// Drives the copying route directly, since a move inside one scratch folder would normally be a
// simple rename.
TEST_F(KynFileSystemTest, MovingByCopyKeepsContentAndModeAndLeavesNoTemporaryFile)
{
    const std::string from = mRoot + "/Res/Models/Box.NIF";
    // The short tail makes a lost or cut last block visible: 200000 bytes plus 3 must arrive as
    // 200003.
    std::ofstream(from, std::ios::binary) << std::string(200000, '\x7f') << "end";
    ::chmod(from.c_str(), 0640);
    ASSERT_TRUE(MoveHostFileByCopy(from, mRoot + "/Res/readme.txt"));
    EXPECT_FALSE(std::filesystem::exists(from));
    // The copy is built under the target's name with .moving added, and that name must be gone
    // after success.
    EXPECT_FALSE(std::filesystem::exists(mRoot + "/Res/readme.txt.moving"));
    EXPECT_EQ(200003u, std::filesystem::file_size(mRoot + "/Res/readme.txt"));
    struct stat st;
    ASSERT_EQ(0, ::stat((mRoot + "/Res/readme.txt").c_str(), &st));
    // The mode comes from the source and not from the readme.txt that was replaced.
    EXPECT_EQ(0640u, st.st_mode & 0777);

    // A target folder that does not exist fails before the source is touched.
    std::ofstream(from) << "x";
    EXPECT_FALSE(MoveHostFileByCopy(from, mRoot + "/none/readme.txt"));
    EXPECT_TRUE(std::filesystem::exists(from));
    // A folder as source is refused; this route handles single files only.
    EXPECT_FALSE(MoveHostFileByCopy(mRoot + "/Res", mRoot + "/Res2"));
}

// Points XDG_DATA_HOME at the scratch folder, so the user's real trash is left alone. Zero means
// success, also for an empty list.
TEST_F(KynFileSystemTest, RecycleBinIsTheTrashFolder)
{
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string previous = saved != nullptr ? saved : "";
    ::setenv("XDG_DATA_HOME", (mRoot + "/data").c_str(), 1);
    std::filesystem::create_directories(mRoot + "/data");
    EXPECT_EQ(0, MoveFilesToRecycleBin({}));
    EXPECT_EQ(0, MoveFilesToRecycleBin({Wide("res/readme.txt")}));
    // Creates the same name again, so the second removal meets a readme.txt already in the trash
    // and has to store its file as readme.txt.1.
    Write("Res/readme.txt");
    EXPECT_EQ(0, MoveFilesToRecycleBin({Wide("RES\\README.TXT")}));
    EXPECT_FALSE(std::filesystem::exists(mRoot + "/Res/readme.txt"));
    EXPECT_TRUE(std::filesystem::exists(mRoot + "/data/Trash/files/readme.txt"));
    EXPECT_TRUE(std::filesystem::exists(mRoot + "/data/Trash/files/readme.txt.1"));
    EXPECT_TRUE(std::filesystem::exists(mRoot + "/data/Trash/info/readme.txt.trashinfo"));
    // A file that does not exist gives a non-zero result.
    EXPECT_NE(0, MoveFilesToRecycleBin({Wide("missing.txt")}));
    if (saved != nullptr)
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

} // namespace
