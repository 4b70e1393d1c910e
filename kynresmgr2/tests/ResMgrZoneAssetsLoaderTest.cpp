// Kind 12 over a copy of the sample zone: what is missing of the zone, its scenes and their objects' files
// is queued for background download, and nothing at all while downloads are off.
#include "kynresmgr2/ResMgrZoneAssetsLoader.h"
#include "kynresmgr2/ResMgrFileSource.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

const fs::path kSampleZone = "../../res/maps/test";

class ZoneAssetsLoaderTest : public ::testing::Test
{
protected:
    ZoneAssetsLoaderTest()
    {
        folder = fs::temp_directory_path() / ("kyn_zone_assets_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "maps/test");
        files = std::make_unique<ResMgrFileSource>(folder.string());
        ResMgrZoneAssetsLoader::Hooks hooks;
        hooks.files = files.get();
        hooks.downloadsEnabled = [this] { return downloads; };
        hooks.queueDownload = [this](const std::string& path) { queued.push_back(path); };
        hooks.templateFiles = [this](int32_t templateID)
        {
            asked.insert(templateID);
            const auto found = assets.find(templateID);
            return found != assets.end() ? found->second : std::vector<std::string>{};
        };
        loader = std::make_unique<ResMgrZoneAssetsLoader>(hooks);
    }
    ~ZoneAssetsLoaderTest() override { fs::remove_all(folder); }

    void Copy(const std::string& name) { fs::copy_file(kSampleZone / name, folder / "maps/test" / name); }
    void Place(const std::string& path)
    {
        fs::create_directories((folder / path).parent_path());
        std::ofstream(folder / path) << "x";
    }
    void Run(const std::string& zone)
    {
        ResMgrRequestResourceMsg request;
        request.fileName = zone;
        request.resourceKind = ResMgrRequestResourceMsg::kKindZoneAssets;
        EXPECT_TRUE(loader->LoadWithoutFile(request));
        loader->Complete(request);
    }

    fs::path folder;
    std::unique_ptr<ResMgrFileSource> files;
    std::unique_ptr<ResMgrZoneAssetsLoader> loader;
    bool downloads = true;
    std::vector<std::string> queued;
    std::set<int32_t> asked;
    std::map<int32_t, std::vector<std::string>> assets;
};

TEST_F(ZoneAssetsLoaderTest, QueuesWhatIsMissingOfTheZoneItsScenesAndTheirObjects)
{
    // No zone file: only it is queued (its scenes are not known yet), found below the maps folder.
    Run("test/test_zone.qvz");
    EXPECT_EQ(queued, std::vector<std::string>{"maps/test/test_zone.qvz"});

    // The zone file alone: its terrain and scene files.
    queued.clear();
    Copy("test_zone.qvz");
    Run("test/test_zone.qvz");
    EXPECT_EQ(queued, (std::vector<std::string>{"maps/test/test_zone.raw", "maps/test/test_zone.lvl"}));
    EXPECT_TRUE(asked.empty());

    // Everything of the zone: the scene's objects' files that are missing, each once.
    queued.clear();
    Copy("test_zone.raw");
    Copy("test_zone.lvl");
    Run("maps/test/test_zone.qvz");
    ASSERT_FALSE(asked.empty());
    const int32_t first = *asked.begin();
    const int32_t last = *asked.rbegin();
    assets[first] = {"mesh\\props\\present.nif", "mesh\\props\\missing.nif"};
    assets[last] = {"mesh\\props\\missing.nif"};
    Place("mesh/props/present.glb");
    queued.clear();
    Run("maps/test/test_zone.qvz");
    EXPECT_EQ(queued, std::vector<std::string>{"mesh/props/missing.nif"});
}

TEST_F(ZoneAssetsLoaderTest, NothingIsReadOrQueuedWhileDownloadsAreOff)
{
    downloads = false;
    Run("test/test_zone.qvz");
    Copy("test_zone.qvz");
    Run("test/test_zone.qvz");
    EXPECT_TRUE(queued.empty());
    EXPECT_TRUE(asked.empty());
}
} // namespace
