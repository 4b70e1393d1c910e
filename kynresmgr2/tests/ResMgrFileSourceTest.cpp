/*
 * Exercises the class that turns a requested name into a file of the resource folder and reads or
 * replaces it. A name is first normalised to a relative path with forward slashes or refused, then
 * expanded to candidates by locale and by substitute extension, and the first candidate that
 * exists is read. Files below a set user folder keep their absolute path. Writes and interrupted
 * pair replacements are checked in temporary folders, while the plain reads use fixtures/res
 * relative to the working directory.
 */
#include "kynresmgr2/ResMgrFileSource.h"

#include "kynutil/testing/KynKillHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

TEST(ResMgrFileSourceTest, PathsStayInsideTheResourceFolder)
{
    // A path with ".." is refused even where it would end inside the folder, as
    // scripts\..\hello.lua would. An empty path and "." name no file and are refused too.
    const struct
    {
        const char* path;
        bool accepted;
        const char* relative;
    } cases[] = {
        {"scripts/hello.lua", true, "scripts/hello.lua"},
        {"scripts\\hello.lua", true, "scripts/hello.lua"},
        {"./scripts//./hello.lua", true, "scripts/hello.lua"},
        {"../secret.txt", false, ""},
        {"scripts/../../secret.txt", false, ""},
        {"scripts\\..\\hello.lua", false, ""},
        {"/etc/passwd", false, ""},
        {"\\\\server\\share\\x", false, ""},
        {"C:\\game\\x.txt", false, ""},
        {"", false, ""},
        {".", false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Starting from a stale value shows that a refusal also clears the output.
        std::string relative = "stale";
        EXPECT_EQ(ResMgrFileSource("fixtures/res").NormalisePath(c.path, relative), c.accepted);
        EXPECT_EQ(relative, c.relative);
    }
}

TEST(ResMgrFileSourceTest, AnAbsolutePathCountsOnlyBelowTheResourceFolder)
{
    const std::string folder = std::filesystem::absolute("fixtures/res").lexically_normal().generic_string();
    const std::string parent = std::filesystem::absolute("fixtures").lexically_normal().generic_string();
    // The folder counts as a prefix only when a separator and a name follow: folder +
    // "x/ui/login.txt" shares its leading characters but lies in another folder. Going out and
    // back through "/../res/" is refused although it ends at the login.txt that the first case
    // accepts.
    const struct
    {
        std::string path;
        bool accepted;
        const char* relative;
    } cases[] = {
        {folder + "/ui/login.txt", true, "ui/login.txt"},
        {folder + "\\ui\\login.txt", true, "ui/login.txt"},
        {folder + "/./ui//login.txt", true, "ui/login.txt"},
        {folder + "/brickdb.zip", true, "brickdb.zip"},
        {folder + "/../res/ui/login.txt", false, ""},
        {folder + "/ui/../../gamedata.xml", false, ""},
        {folder, false, ""},
        {folder + "/", false, ""},
        {folder + "x/ui/login.txt", false, ""},
        {parent + "/gamedata.xml", false, ""},
        {"/ui/login.txt", false, ""},
    };
    ResMgrFileSource files("fixtures/res");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::string relative = "stale";
        EXPECT_EQ(files.NormalisePath(c.path, relative), c.accepted);
        EXPECT_EQ(relative, c.relative);
    }
    std::string resolved;
    NiPointer<ResMgrFileData> data = files.Read(folder + "/ui/login.txt", resolved);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(resolved, "ui/login.txt");
    EXPECT_EQ(files.Read(parent + "/gamedata.xml", resolved), nullptr);

    // A folder named through a link is also known by where it leads, as the current directory is told.
    // A folder of this run's own: other builds run the same test at the same time.
    const std::filesystem::path temp =
        std::filesystem::temp_directory_path() / ("kyn_resmgr_folder_link_" + std::to_string(getpid()));
    // Leftovers of an earlier run with the same process id must go first, as creating a link that
    // already exists throws.
    std::filesystem::remove_all(temp);
    std::filesystem::create_directories(temp);
    std::filesystem::create_directory_symlink(std::filesystem::canonical("fixtures/res"), temp / "res");
    const ResMgrFileSource linked((temp / "res").string());
    const std::string resolvedFolder = std::filesystem::canonical("fixtures/res").generic_string();
    for (const std::string& path :
         {(temp / "res/ui/login.txt").generic_string(), resolvedFolder + "/ui/login.txt"})
    {
        SCOPED_TRACE(path);
        std::string relative;
        EXPECT_TRUE(linked.NormalisePath(path, relative));
        EXPECT_EQ(relative, "ui/login.txt");
    }
    std::string relative;
    EXPECT_FALSE(linked.NormalisePath(temp.generic_string() + "/other.txt", relative));
    // remove_all deletes the link itself and does not follow it, so the fixtures stay.
    std::filesystem::remove_all(temp);
}

TEST(ResMgrFileSourceTest, LocaleVariantsComeFirstAndTheFirstThatExistsWins)
{
    // For fr_FR there is no login_fr_FR.txt, so the language-only login_fr.txt wins; it_IT has
    // neither variant and falls back to the plain file.
    const struct
    {
        const char* locale;
        const char* resolved;
        const char* text;
    } cases[] = {
        {"en_US", "ui/login.txt", "english\n"},
        {"de_DE", "ui/login_de_DE.txt", "deutsch\n"},
        {"fr_FR", "ui/login_fr.txt", "francais\n"},
        {"it_IT", "ui/login.txt", "english\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.locale);
        ResMgrFileSource files("fixtures/res", c.locale);
        std::string resolved;
        NiPointer<ResMgrFileData> data = files.Read("ui\\login.txt", resolved);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(resolved, c.resolved);
        EXPECT_EQ(std::string(data->GetBytes().begin(), data->GetBytes().end()), c.text);
    }
    // Suffixes go before the extension, or at the end when the last path part has none: in
    // a.b/c.txt the dot of the folder does not count. The upper-case .GFX and .NIF below are
    // recognised too and keep their spelling in the candidates that carry them.
    ResMgrFileSource german("fixtures/res", "de_DE");
    EXPECT_EQ(german.Candidates("a/b"), (std::vector<std::string>{"a/b_de_DE", "a/b_de", "a/b"}));
    EXPECT_EQ(german.Candidates("a.b/c.txt"),
              (std::vector<std::string>{"a.b/c_de_DE.txt", "a.b/c_de.txt", "a.b/c.txt"}));
    // A Flash movie that is not there plays as its script movie, the binary movie and the locale first.
    EXPECT_EQ(german.Candidates("ui/Login.GFX"),
              (std::vector<std::string>{"ui/Login_de_DE.GFX", "ui/Login_de.GFX", "ui/Login.GFX",
                                        "ui/Login_de_DE.lua", "ui/Login_de.lua", "ui/Login.lua"}));
    EXPECT_EQ(ResMgrFileSource("fixtures/res").Candidates("hud.swf"),
              (std::vector<std::string>{"hud.swf", "hud.lua"}));
    EXPECT_EQ(ResMgrFileSource("fixtures/res").Candidates("ui.gfx/hud"),
              (std::vector<std::string>{"ui.gfx/hud"}));
    // Models, animation models and sequences are glTF binaries.
    EXPECT_EQ(german.Candidates("mesh/Crate.NIF"),
              (std::vector<std::string>{"mesh/Crate_de_DE.NIF", "mesh/Crate_de.NIF", "mesh/Crate.NIF",
                                        "mesh/Crate_de_DE.glb", "mesh/Crate_de.glb", "mesh/Crate.glb"}));
    EXPECT_EQ(ResMgrFileSource("fixtures/res").Candidates("walk.kf"),
              (std::vector<std::string>{"walk.kf", "walk.glb"}));
}

TEST(ResMgrFileSourceTest, MissingAndRefusedFilesReadAsNull)
{
    ResMgrFileSource files("fixtures/res");
    std::string resolved = "stale";
    EXPECT_EQ(files.Read("scripts/none.lua", resolved), nullptr);
    EXPECT_TRUE(resolved.empty());
    // The file exists, one folder up.
    EXPECT_EQ(files.Read("../gamedata.xml", resolved), nullptr);
    // A folder is not a file.
    EXPECT_EQ(files.Read("scripts", resolved), nullptr);
}

namespace
{
// A resource folder of the case's own whose path holds a space and letters beyond ASCII.
class ResourceFolder
{
public:
    ResourceFolder()
    {
        // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/resmgr-files-XXXXXX";
        if (::mkdtemp(pattern) != nullptr)
        {
            mRoot = pattern;
            // The escapes are the UTF-8 bytes of an accented e. A hex escape takes in all hex
            // digits that follow it, so a letter from a to f directly behind one would change the
            // byte.
            mPath = mRoot + "/r\xc3\xa9sum\xc3\xa9 res";
            std::filesystem::create_directories(mPath + "/BrickModels");
        }
    }
    ~ResourceFolder() { std::filesystem::remove_all(mRoot); }
    const std::string& Path() const { return mPath; }
    // Overwrites the file if it exists. Opening a stream does not create folders, so the folder
    // part of name must be there already, as BrickModels is from the constructor.
    void Put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(mPath + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
    }

private:
    std::string mRoot;
    std::string mPath;
};

// Gives "(none)" for a null result, which keeps a refused or missing file apart from an empty one.
std::string ReadText(const ResMgrFileSource& files, const std::string& path)
{
    std::string resolved;
    NiPointer<ResMgrFileData> data = files.Read(path, resolved);
    return data == nullptr ? "(none)" : std::string(data->GetBytes().begin(), data->GetBytes().end());
}
} // namespace

// A downloaded file replaces the old one whole: killed while writing it the file is the old one or one whole
// version, and a full disk answers false with the old file and no temporary file.
TEST(ResMgrFileSourceTest, AWrittenFileIsWholeAfterAKillAndOldOnAFullDisk)
{
    ResourceFolder folder;
    ResMgrFileSource files(folder.Path());
    KynKillHarness harness;
    harness.kills = 60;
    const auto save = [&](int version)
    {
        const std::string text = KynKillHarness::Version(version, 300000);
        return files.Write("textures/sky.dds", std::vector<uint8_t>(text.begin(), text.end()));
    };
    EXPECT_EQ(harness.CheckWholeFileWriter(folder.Path() + "/textures/sky.dds", save, 4096, folder.Path()),
              "");
}

// The render and physics files of a player's model are replaced together: whatever state a kill left the
// replacement in, reading either file finds the old pair or the new one.
TEST(ResMgrFileSourceTest, APairReplacedTogetherIsReadOldOrNewWhateverTheKillLeft)
{
    // renderMark tells whether house.glb~commit was written, renderRenamed whether house.glb~ has
    // already taken the place of house.glb. The physics mark is there in all the cases and decides
    // nothing alone; the pair counts as new once the render mark exists too.
    struct Case
    {
        const char* name;
        bool renderMark;
        bool renderRenamed;
        const char* render;
        const char* physics;
    };
    const Case cases[] = {
        {"killed before the deciding mark", false, false, "old render", "old physics"},
        {"killed after it", true, false, "new render", "new physics"},
        {"killed between the renames", true, true, "new render", "new physics"},
    };
    for (const Case& c : cases)
    {
        for (const bool physicsFirst : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (physicsFirst ? ", physics read first" : ""));
            // Reading settles the pair and removes the marks, so each order of reading needs a
            // fresh folder.
            ResourceFolder folder;
            ResMgrFileSource files(folder.Path());
            const std::string base = folder.Path() + "/BrickModels/house";
            // In the third case the render file is already new and its ~ copy gone, while
            // house.hkx still holds the old bytes; reading must then bring in house.hkx~ so that
            // both are new.
            folder.Put("BrickModels/house.glb", c.renderRenamed ? "new render" : "old render");
            folder.Put("BrickModels/house.hkx", "old physics");
            if (!c.renderRenamed)
            {
                folder.Put("BrickModels/house.glb~", "new render");
            }
            folder.Put("BrickModels/house.hkx~", "new physics");
            // Both marks carry the same text, the full paths of the two final files, one to a
            // line.
            const std::string mark = base + ".glb\n" + base + ".hkx\n";
            folder.Put("BrickModels/house.hkx~commit", mark);
            if (c.renderMark)
            {
                folder.Put("BrickModels/house.glb~commit", mark);
            }
            // Read ahead of the render file when the order asks for it, so that the physics read
            // alone has to settle the pair.
            const std::string physics = physicsFirst ? ReadText(files, "BrickModels/house.hkx") : "";
            // There is no house.nif in the folder, so the read falls through to the candidate
            // house.glb, and the settling must work for that name.
            EXPECT_EQ(ReadText(files, "BrickModels/house.nif"), c.render);
            EXPECT_EQ(physicsFirst ? physics : ReadText(files, "BrickModels/house.hkx"), c.physics);
            // Both marks are gone whichever way the pair was settled, also when the old pair was
            // kept.
            EXPECT_FALSE(std::filesystem::exists(base + ".glb~commit"));
            EXPECT_FALSE(std::filesystem::exists(base + ".hkx~commit"));
        }
    }
}

// A zone the world editor saved in the user's folder loads again: a path naming a file below that folder
// absolutely is read from there and stays absolute, and its terrain beside it too; a path beside the user's
// folder or leaving it stays refused.
TEST(ResMgrFileSourceTest, AFileOfTheUsersFolderNamedAbsolutelyIsRead)
{
    const std::filesystem::path temp =
        std::filesystem::temp_directory_path() / ("kyn resmgr user é " + std::to_string(getpid()));
    std::filesystem::remove_all(temp);
    const std::filesystem::path user = temp / "data" / "Korvane" / "Tessar";
    std::filesystem::create_directories(user / "res" / "maps" / "test");
    std::ofstream(user / "res" / "maps" / "test" / "deck.qvz") << "zone";
    // This file exists outside the user's folder, so a later "(none)" for it comes from the
    // refusal and not from a missing file.
    std::ofstream(temp / "data" / "other.qvz") << "other";
    const std::string userFolder = user.generic_string() + "/";
    ResMgrFileSource files("fixtures/res");
    files.SetUserFolder(userFolder);
    const std::string zone = userFolder + "res/maps/test/deck.qvz";
    // From userFolder, res/maps followed by three ".." ends one level above it and is refused. The
    // case with "x" appended begins with the same characters as the user's folder but names a
    // sibling of it.
    const struct
    {
        std::string path;
        bool accepted;
        std::string relative;
    } cases[] = {
        {zone, true, zone},
        {userFolder + "res\\maps\\test\\deck.qvz", true, zone},
        {userFolder + "res/maps/../../../other.qvz", false, ""},
        {(temp / "data" / "other.qvz").generic_string(), false, ""},
        {user.generic_string() + "x/deck.qvz", false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::string relative = "stale";
        EXPECT_EQ(files.NormalisePath(c.path, relative), c.accepted);
        EXPECT_EQ(relative, c.relative);
        // A refused path leaves relative empty, and an empty path is no user file, so both answers
        // agree in each case.
        EXPECT_EQ(ResMgrFileSource::IsUserFile(relative), c.accepted);
    }
    EXPECT_EQ(ReadText(files, zone), "zone");
    EXPECT_EQ(ReadText(files, (temp / "data" / "other.qvz").generic_string()), "(none)");
    // Without a user folder the same path is outside the resources.
    EXPECT_EQ(ReadText(ResMgrFileSource("fixtures/res"), zone), "(none)");
    std::filesystem::remove_all(temp);
}
