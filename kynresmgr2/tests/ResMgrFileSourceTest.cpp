#include "kynresmgr2/ResMgrFileSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

TEST(ResMgrFileSourceTest, PathsStayInsideTheResourceFolder)
{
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
        std::string relative = "stale";
        EXPECT_EQ(ResMgrFileSource("fixtures/res").NormalisePath(c.path, relative), c.accepted);
        EXPECT_EQ(relative, c.relative);
    }
}

TEST(ResMgrFileSourceTest, AnAbsolutePathCountsOnlyBelowTheResourceFolder)
{
    const std::string folder = std::filesystem::absolute("fixtures/res").lexically_normal().generic_string();
    const std::string parent = std::filesystem::absolute("fixtures").lexically_normal().generic_string();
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
    std::filesystem::remove_all(temp);
}

TEST(ResMgrFileSourceTest, LocaleVariantsComeFirstAndTheFirstThatExistsWins)
{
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
