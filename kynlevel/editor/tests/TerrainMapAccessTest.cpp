// The terrain tool's map services for the brushes: locating, snapping, reading and writing each map,
// border copies, flair and the brush point lists, on small fixture terrains.
#include "BrushTestSupport.h"

#include "kynlevel/FlairInstance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>

using ::testing::ElementsAre;
using ::testing::Pair;

namespace
{
using Points = std::vector<std::pair<float, float>>;

FlairInstance FlairAt(uint32_t id, float x, float z)
{
    FlairInstance flair;
    flair.flairId = id;
    flair.x = x;
    flair.z = z;
    return flair;
}

struct MapCase
{
    const char* name;
    // The terrain: 2 × 2 chunks of 5 × 5 samples at spacing 2 (8 units a side, colour maps 4 × 4 and blend
    // maps 8 × 8) unless mixed, where chunk 1 of a 2 × 1 grid has 9 × 9 samples at spacing 1.
    bool mixed;
    // When false, the terrain only knows its grid of 2 × 2 and holds no loaded chunk; mixed is
    // then ignored.
    bool loaded;
    std::function<void(BrushWorld&)> run;
};

const MapCase kMapCases[] = {
    {"the outer border fails a snap, a column step into the terrain succeeds", false, true,
     [](BrushWorld& w)
     {
         // The vertex nearest (4, 0.2) is (4, 0) on the terrain's edge, so the plain snap is
         // refused. A column step moves along z and a row step along x, so one column leads to the
         // inner vertex (4, 2).
         float x = 4.0f;
         float z = 0.2f;
         EXPECT_FALSE(w.tool.SnapToHeightFieldVertex(x, z));
         EXPECT_EQ(x, 4.0f);
         const float column = 1.0f;
         const float row = 0.0f;
         EXPECT_TRUE(w.tool.SnapToHeightFieldVertex(x, z, &column, &row));
         EXPECT_EQ(x, 4.0f);
         EXPECT_EQ(z, 2.0f);
         // A fraction of a step is truncated toward zero.
         float x2 = 4.0f;
         float z2 = 0.2f;
         const float part = 0.9f;
         EXPECT_FALSE(w.tool.SnapToHeightFieldVertex(x2, z2, &part, &row));
     }},
    {"the corner of four chunks is written in all four", false, true,
     [](BrushWorld& w)
     {
         w.tool.SetHeightAt(8.0f, 8.0f, 77.0f);
         // After the chunk, the indices count steps along x and then along z from that chunk's own
         // origin. Chunk 1 begins at (0, 8), so (8, 8) is its vertex (4, 0); chunk 2 begins at (8,
         // 0) and has the point at (0, 4).
         EXPECT_EQ(w.Height(0, 4, 4), 77.0f);
         EXPECT_EQ(w.Height(1, 4, 0), 77.0f);
         EXPECT_EQ(w.Height(2, 0, 4), 77.0f);
         EXPECT_EQ(w.Height(3, 0, 0), 77.0f);
         EXPECT_EQ(w.tool.GetHeightAt(8.0f, 8.0f), 77.0f);
     }},
    {"a neighbour with another A keeps its vertex", true, true,
     [](BrushWorld& w)
     {
         // The point lies on the shared border: vertex (2, 4) of chunk 0 and vertex (4, 0) of
         // chunk 1. Because the chunks differ in samples per side, the write stays in chunk 0 even
         // though chunk 1 has a vertex at the same place.
         w.tool.SetHeightAt(4.0f, 8.0f, 9.0f);
         EXPECT_EQ(w.Height(0, 2, 4), 9.0f);
         for (float height : w.Chunk(1).heights)
             EXPECT_EQ(height, 0.0f);
     }},
    {"an unloaded terrain answers 255, 0 and the chunk count", false, false,
     [](BrushWorld& w)
     {
         EXPECT_EQ(w.tool.GetSceneAt(3.0f, 3.0f), 255);
         EXPECT_EQ(w.tool.GetHeightAt(3.0f, 3.0f), 0.0f);
         EXPECT_EQ(w.tool.GetColourAt(3.0f, 3.0f), (std::array<float, 4>{}));
         // The count, 4, stands for no chunk, so a caller must compare the answer with the count
         // before using it as an index.
         EXPECT_EQ(w.tool.GetChunkIndexAt(3.0f, 3.0f), 4u);
         float x = 3.0f;
         float z = 3.0f;
         EXPECT_FALSE(w.tool.SnapToColourTexel(x, z));
         w.tool.SetHeightAt(3.0f, 3.0f, 1.0f);
     }},
    {"colour 1.0 stores 255, 0.999 stores 254, out-of-range values saturate", false, true,
     [](BrushWorld& w)
     {
         w.tool.SetColourAt(2.0f, 2.0f, 1.0f, 0.999f, -0.5f, 1.25f);
         // Blue in byte 0, green in byte 1, red in byte 2, alpha in byte 3.
         EXPECT_THAT(std::vector<uint8_t>(w.ColourTexel(0, 1, 1), w.ColourTexel(0, 1, 1) + 4),
                     ElementsAre(0, 254, 255, 255));
         // Puts 51 straight into the blue byte at offset (1 * 4 + 1) * 4 = 20, so the read is
         // checked without relying on the writer: 51 / 255 = 0.2.
         w.Chunk(0).colourMap[(size_t{1} * w.Chunk(0).colourMapSize + 1) * 4] = 51;
         const std::array<float, 4> colour = w.tool.GetColourAt(2.0f, 2.0f);
         EXPECT_FLOAT_EQ(colour[0], 1.0f);
         EXPECT_FLOAT_EQ(colour[2], 0.2f);
         // 1.667 saturates to 255, not-a-number becomes 0, 0.5 * 255 = 127.5 is cut to 127 and
         // -0.2 becomes 0.
         w.tool.SetBlendAt(2.0f, 2.0f, 1.667f, std::numeric_limits<float>::quiet_NaN(), 0.5f, -0.2f);
         // Layer 1 in byte 2, layer 2 in byte 1, layer 3 in byte 0, the shadow in byte 3.
         EXPECT_THAT(std::vector<uint8_t>(w.BlendTexel(0, 2, 2), w.BlendTexel(0, 2, 2) + 4),
                     ElementsAre(127, 0, 255, 0));
         const std::array<float, 4> blend = w.tool.GetBlendAt(2.0f, 2.0f);
         EXPECT_FLOAT_EQ(blend[0], 1.0f);
         EXPECT_FLOAT_EQ(blend[2], 127.0f / 255.0f);
     }},
    {"three records in range go in one call, the last of them at the list's end", false, true,
     [](BrushWorld& w)
     {
         w.tool.AddFlair(FlairAt(1, 2.0f, 2.0f));
         w.tool.AddFlair(FlairAt(2, 7.0f, 7.0f));
         w.tool.AddFlair(FlairAt(3, 2.5f, 2.0f));
         w.tool.AddFlair(FlairAt(4, 2.0f, 2.5f));
         // A record beyond the terrain goes to the chunk its point clamps into.
         w.tool.AddFlair(FlairAt(5, 2.0f, 1.0e6f));
         ASSERT_EQ(FlairInstance::CountIn(w.Chunk(0).flairList), 4u);
         ASSERT_EQ(FlairInstance::CountIn(w.Chunk(1).flairList), 1u);
         // Records 1, 3 and 4 lie at most 0.5 away and record 2 about 7. Records 3 and 4 are
         // neighbours in the list, so a loop that steps on after taking one out would miss the
         // next.
         w.tool.RemoveFlairNear(2.0f, 2.0f, 1.0f);
         ASSERT_EQ(FlairInstance::CountIn(w.Chunk(0).flairList), 1u);
         EXPECT_EQ(w.Chunk(0).flairList.size(), 4u + FlairInstance::kSize);
         EXPECT_EQ(FlairInstance::Read(w.Chunk(0).flairList, 0).flairId, 2u);
         EXPECT_EQ(FlairInstance::CountIn(w.Chunk(1).flairList), 1u);
     }},
    {"a round brush of radius 0 on a vertex keeps that vertex", false, true,
     [](BrushWorld& w)
     {
         Points points;
         w.tool.ListVerticesInBrush(0, 4.0f, 4.0f, 0.0f, false, points);
         EXPECT_THAT(points, ElementsAre(Pair(4.0f, 4.0f)));
         // Reuses the filled list: one point, not two, shows that the call replaces the old
         // contents.
         w.tool.ListVerticesInBrush(0, 4.0f, 4.0f, 0.0f, true, points);
         EXPECT_THAT(points, ElementsAre(Pair(4.0f, 4.0f)));
     }},
    {"a texel on a shared border and a point just past it belong to the lower chunk", false, true,
     [](BrushWorld& w)
     {
         w.tool.SetColourAt(8.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f);
         EXPECT_EQ(w.ColourTexel(0, 3, 1)[0], 255);
         w.tool.SetColourAt(8.0005f, 2.0f, 0.0f, 1.0f, 0.0f, 1.0f);
         EXPECT_EQ(w.ColourTexel(0, 3, 1)[1], 255);
         // 128 is neither the 0 nor the 255 that these writes store in blue and green, so chunk 2
         // took neither of them.
         EXPECT_EQ(w.ColourTexel(2, 0, 1)[0], 128);
         EXPECT_EQ(w.ColourTexel(2, 0, 1)[1], 128);
         // A point 0.01 past the border reaches chunk 2, while 0.0005 did not, so the tolerance
         // lies between the two.
         w.tool.SetColourAt(8.01f, 2.0f, 1.0f, 0.0f, 0.0f, 1.0f);
         EXPECT_EQ(w.ColourTexel(2, 0, 1)[2], 255);
         // Both chunks list the border texel at the same position, one key for the brushes.
         Points lower;
         Points upper;
         w.tool.ListTexelsInBrush(0, 8.0f, 2.0f, 0.5f, false, true, lower);
         w.tool.ListTexelsInBrush(2, 8.0f, 2.0f, 0.5f, false, true, upper);
         EXPECT_THAT(lower, ElementsAre(Pair(8.0f, 2.0f)));
         EXPECT_EQ(lower, upper);
         float x = 8.0005f;
         float z = 2.9f;
         float halfX = 0.0f;
         float halfZ = 0.0f;
         // 8.0005 / 2 rounds to 4, one past the last colour texel of chunk 0, so the index is held
         // at 3 and x becomes 3 * 2 = 6. The half sizes are half a texel: 1 for colour, 0.5 for
         // blend.
         EXPECT_TRUE(w.tool.SnapToColourTexel(x, z, &halfX, &halfZ));
         EXPECT_EQ(x, 6.0f);
         EXPECT_EQ(z, 2.0f);
         EXPECT_EQ(halfX, 1.0f);
         x = 3.4f;
         z = 3.6f;
         EXPECT_TRUE(w.tool.SnapToBlendTexel(x, z, &halfX, &halfZ));
         EXPECT_EQ(x, 3.0f);
         EXPECT_EQ(z, 4.0f);
         EXPECT_EQ(halfZ, 0.5f);
     }},
    {"an index at or past the count answers as no chunk", false, true,
     [](BrushWorld& w)
     {
         Points points;
         w.tool.ListVerticesInBrush(4, 4.0f, 4.0f, 10.0f, false, points);
         EXPECT_TRUE(points.empty());
         w.tool.ListTexelsInBrush(99, 4.0f, 4.0f, 10.0f, true, false, points);
         EXPECT_TRUE(points.empty());
         EXPECT_EQ(w.tool.GetChunkVertexSpacing(4), 0.0f);
         EXPECT_EQ(w.tool.GetChunkBlendTexelSize(4), 0.0f);
         EXPECT_EQ(w.tool.GetChunkVertexSpacing(3), 2.0f);
         EXPECT_EQ(w.tool.GetChunkBlendTexelSize(3), 1.0f);
         uint32_t column = 9;
         uint32_t row = 9;
         EXPECT_EQ(w.tool.GetChunkIndexAt(12.0f, 4.0f, &column, &row), 2u);
         EXPECT_EQ(column, 2u);
         EXPECT_EQ(row, 2u);
     }},
    {"scene numbers and the chunks near a point", false, true,
     [](BrushWorld& w)
     {
         EXPECT_EQ(w.tool.GetSceneAt(12.0f, 12.0f), 255);
         w.tool.SetSceneAt(12.0f, 12.0f, 3);
         EXPECT_EQ(w.tool.GetSceneAt(12.0f, 12.0f), 3);
         // The scene map has one entry per cell between samples, 4 × 4 for 5 × 5 samples. (12, 12)
         // is 4 units into chunk 3 on both axes, which is cell (2, 2) and entry 10.
         EXPECT_EQ(w.Chunk(3).sceneMap[2 * 4 + 2], 3);
         std::vector<uint32_t> chunks;
         w.tool.ListChunksNear(4.0f, 4.0f, 1.0f, chunks);
         EXPECT_THAT(chunks, ElementsAre(0u));
         // Radius 2 around 7 reaches 9 on both axes, past the border at 8, and the corner (8, 8)
         // is only about 1.4 away, so all four chunks count.
         w.tool.ListChunksNear(7.0f, 7.0f, 2.0f, chunks);
         EXPECT_THAT(chunks, ElementsAre(0u, 1u, 2u, 3u));
     }},
};

class TerrainMapAccess : public ::testing::TestWithParam<MapCase>
{
};
} // namespace

TEST_P(TerrainMapAccess, Case)
{
    BrushWorld w;
    if (!GetParam().loaded)
    {
        LevelInitTerrainChunksMsg init;
        init.chunkCount = 4;
        init.chunksAcross = 2;
        init.chunksDown = 2;
        w.terrain.InitTerrainChunks(init);
    }
    else if (GetParam().mixed)
    {
        // Eight steps of 1 span the same 8 units as four steps of 2, so the two chunks still meet
        // at one border while their vertex counts differ.
        FixtureChunk wide;
        wide.a = 9;
        wide.spacing = 1.0f;
        w.Load(2, 1, {}, {FixtureChunk{}, wide});
    }
    else
    {
        w.Load(2, 2);
    }
    GetParam().run(w);
}

INSTANTIATE_TEST_SUITE_P(QMTerrainManager, TerrainMapAccess, ::testing::ValuesIn(kMapCases),
                         [](const ::testing::TestParamInfo<MapCase>& info)
                         {
                             std::string name;
                             // GoogleTest takes only letters, digits and underscores here, so
                             // "colour 1.0" becomes "colour_1_0", and case names must still differ
                             // after that change. The cast matters because std::isalnum is
                             // undefined for a negative char.
                             for (const char* c = info.param.name; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });
