#include "SampleZone.h"
#include "kynlevelloaders/SceneLoader.h"
#include "kynlevelloaders/TerrainLoader2.h"
#include "kynlevelloaders/ZoneLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

// The shipped sample zone is what the builders make (KYN_WRITE_SAMPLE_ZONE=1 writes it again), and every file
// of it reads whole.
TEST(SampleZone, TheShippedFilesAreTheBuildersAndReadWhole)
{
    const std::filesystem::path folder = std::filesystem::path(KYN_SOURCE_DIR) / "res/maps/test";
    const bool write = std::getenv("KYN_WRITE_SAMPLE_ZONE") != nullptr;
    for (const auto& [name, bytes] : SampleZoneFiles())
    {
        SCOPED_TRACE(name);
        if (write)
        {
            std::filesystem::create_directories(folder);
            std::ofstream out(folder / name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        std::ifstream in(folder / name, std::ios::binary);
        const std::vector<uint8_t> shipped((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
        EXPECT_EQ(shipped, bytes);
    }
    const auto files = SampleZoneFiles();
    ZoneLoader::Contents zone;
    ASSERT_TRUE(ZoneLoader::ReadZoneFile(files[0].second.data(), files[0].second.size(), zone));
    EXPECT_EQ(zone.mapID, 1000u);
    const TerrainLoader2::Terrain terrain =
        TerrainLoader2::ReadTerrainFile(files[1].second.data(), files[1].second.size(), {});
    EXPECT_FALSE(terrain.empty);
    EXPECT_EQ(terrain.heightFields.size(), 4u);
    SceneLoader::Contents scene;
    ASSERT_TRUE(SceneLoader::ReadSceneFile(files[2].second.data(), files[2].second.size(), scene));
    EXPECT_FALSE(scene.cut);
    EXPECT_EQ(scene.objects.size(), 4u);
}
