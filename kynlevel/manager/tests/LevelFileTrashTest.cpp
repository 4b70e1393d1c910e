// The level module's one way to the trash: files of the caller's kind inside the maps folder go, nothing
// else.
#include "kynlevel/LevelFileTrash.h"

#include "TrashFolders.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Each test hands MoveToTrash a list of paths, mostly relative to the resource folder, and then
// looks at the disk. A moved file has left maps and lies under data/Trash/files; a refused list
// leaves its files where they were. An answer of 0 means success, which includes having nothing to
// move.
class LevelFileTrashTest : public ::testing::Test
{
protected:
    fs::path Write(const fs::path& relative) { return folders.Write(relative); }

    // Must stay declared before root and resourceFolder, since both are initialised from it.
    TrashFolders folders{"level_trash", "vignettes"};
    const fs::path& root = folders.root;
    const std::string resourceFolder = folders.Resources().string();
};

TEST_F(LevelFileTrashTest, AFileOfTheMapsFolderWithTheExtensionGoesToTheTrash)
{
    const fs::path file = Write("maps/vignettes/house.qmv");
    // The backslashes are accepted as separators for the file written with forward slashes above.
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
    // In turn: a climb out with "..", an absolute path, the wrong extension, a link that has the
    // right name and place but leads outside, and the folder itself.
    const std::u16string refused[] = {
        u"maps/../x.qmv", (u"/" + std::u16string(outside.u16string()).substr(1)),
        u"maps/zone.lvl", u"maps/link.qmv",
        u"maps",
    };
    for (const std::u16string& path : refused)
    {
        KynLogCapture::Get().Clear();
        // The good path stands first on purpose: moving files one by one until a bad path turned
        // up would already have taken kept.qmv away.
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
