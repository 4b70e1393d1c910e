#include "SampleZone.h"
#include "kynlevelloaders/SceneLoader.h"
#include "kynlevelloaders/TerrainLoader2.h"
#include "kynlevelloaders/ZoneLoader.h"
#include "platform/engine/NiDDSReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
// The shipped file is the builder's (KYN_WRITE_SAMPLE_ZONE=1 writes it again).
void ExpectShipped(const std::filesystem::path& folder, const std::string& name,
                   const std::vector<uint8_t>& bytes)
{
    SCOPED_TRACE(name);
    if (std::getenv("KYN_WRITE_SAMPLE_ZONE") != nullptr)
    {
        std::filesystem::create_directories(folder);
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream in(folder / name, std::ios::binary);
    const std::vector<uint8_t> shipped((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    EXPECT_EQ(shipped, bytes);
}
} // namespace

// The shipped sample zone is what the builders make, and every file of it reads whole.
TEST(SampleZone, TheShippedFilesAreTheBuildersAndReadWhole)
{
    const std::filesystem::path folder = std::filesystem::path(KYN_SOURCE_DIR) / "res/maps/test";
    for (const auto& [name, bytes] : SampleZoneFiles())
    {
        ExpectShipped(folder, name, bytes);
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
    // The smashable, the platform, the spawner, the launch pad, the mission giver, the collectible with its
    // number, the vendor, the wild pet, the exhibit, the choice build, the modular build station and the
    // property's entrance, plaque and vendor.
    std::vector<int32_t> templates;
    for (const SceneLoader::ObjectRecord& object : scene.objects)
    {
        templates.push_back(object.templateID);
        if (object.templateID == 12)
        {
            EXPECT_EQ(object.configText, u"collectible_id=1:1");
        }
    }
    EXPECT_EQ(templates,
              (std::vector<int32_t>{2, 8, 9, 10, 4, 12, 13, 30, 31, 7100, 7120, 3310, 3315, 3311}));
}

// The zone's map is the ground seen from above: a square texel a metre, grass where a chunk begins along x
// and sand towards its end, x to the right and z upwards.
TEST(SampleZone, TheShippedMapShowsTheGroundFromAbove)
{
    const std::vector<uint8_t> map = SampleZoneMap();
    ExpectShipped(std::filesystem::path(KYN_SOURCE_DIR) / "res/textures/ui/maps", "test_zone.dds", map);
    NiPixelDataPtr image = NiDDSReader::Read(map.data(), map.size());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 128u);
    ASSERT_EQ(image->GetHeight(), 128u);
    const auto pixel = [&](uint32_t x, uint32_t y) { return image->GetPixels() + (y * 128 + x) * 4; };
    // Where the first chunk begins (x 2) grass, far greener than red, where it ends (x 62) sand, about as red
    // as green; the second chunk starts again. Slopes only lighten or darken the colours.
    const auto grass = [&](uint32_t x, uint32_t y) { return pixel(x, y)[1] > 2 * pixel(x, y)[0]; };
    const auto sand = [&](uint32_t x, uint32_t y) { return 10 * pixel(x, y)[0] > 9 * pixel(x, y)[1]; };
    for (const uint32_t y : {10u, 64u, 120u})
    {
        EXPECT_TRUE(grass(2, y)) << y;
        EXPECT_TRUE(sand(62, y)) << y;
        EXPECT_TRUE(grass(66, y)) << y;
        EXPECT_EQ(pixel(66, y)[3], 255) << y;
    }
}
