// The level module's one way to the trash: files of the caller's kind inside the maps folder go, nothing
// else.
#include "kynlevel/LevelFileTrash.h"

#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

class LevelFileTrashTest : public ::testing::Test
{
protected:
    LevelFileTrashTest()
    {
        root = fs::temp_directory_path() / ("level_trash_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "res" / "maps" / "vignettes");
        fs::create_directories(root / "data");
        const char* old = std::getenv("XDG_DATA_HOME");
        oldDataHome = old != nullptr ? old : "";
        hadDataHome = old != nullptr;
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        resourceFolder = (root / "res").string();
    }
    ~LevelFileTrashTest() override
    {
        if (hadDataHome)
        {
            setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
        }
        else
        {
            unsetenv("XDG_DATA_HOME");
        }
        fs::remove_all(root);
    }

    fs::path Write(const fs::path& relative)
    {
        const fs::path path = root / "res" / relative;
        std::ofstream(path) << "vignette";
        return path;
    }

    fs::path root;
    std::string resourceFolder;
    std::string oldDataHome;
    bool hadDataHome = false;
};

TEST_F(LevelFileTrashTest, AFileOfTheMapsFolderWithTheExtensionGoesToTheTrash)
{
    const fs::path file = Write("maps/vignettes/house.qmv");
    EXPECT_EQ(LevelFileTrash::MoveToTrash({u"maps\\vignettes\\house.qmv"}, u".qmv", resourceFolder), 0);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(root / "data" / "Trash" / "files" / "house.qmv"));
}

TEST_F(LevelFileTrashTest, PathsOutsideTheMapsFolderOrOfAnotherKindAreRefusedAndNothingMoves)
{
    const fs::path kept = Write("maps/vignettes/kept.qmv");
    const fs::path outside = Write("x.qmv");
    const fs::path other = Write("maps/zone.lvl");
    fs::create_symlink(outside, root / "res" / "maps" / "link.qmv");
    const std::u16string refused[] = {
        u"maps/../x.qmv", (u"/" + std::u16string(outside.u16string()).substr(1)),
        u"maps/zone.lvl", u"maps/link.qmv",
        u"maps",
    };
    for (const std::u16string& path : refused)
    {
        KynLogCapture::Get().Clear();
        EXPECT_NE(LevelFileTrash::MoveToTrash({u"maps/vignettes/kept.qmv", path}, u".qmv", resourceFolder),
                  0);
        EXPECT_TRUE(KynLogCapture::Get().Contains(u"Not moving", 1));
    }
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(other));
}

TEST_F(LevelFileTrashTest, AnEmptyListMovesNothingAndSucceeds)
{
    EXPECT_EQ(LevelFileTrash::MoveToTrash({}, u".qmv", resourceFolder), 0);
}
} // namespace
