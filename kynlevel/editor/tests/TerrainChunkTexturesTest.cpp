// The terrain tool's whole-chunk texture operations: a layer's texture by name, a blank blend or colour map.
#include "BrushTestSupport.h"

#include "database/TMapMappedObjects.h"
#include "kyngame/KYNMsg5001.h"
#include "kynlevel/LevelReplaceTerrainChunkTexturingMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynui/UIPopulateTexturePreviewsMsg.h"
#include "kynutil/KynStringConvert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Twelve chunks (4 × 3) with textures 1-4, colour maps of 4 and blend maps of 8 with distinct bytes, between
// a level that installs what the tool sends and a table of the textures 1-5 named "t<id>.dds".
struct TextureWorld : BrushWorld
{
    // The chunks come first, then the texture table and the three handlers, and PopulateTextureMap
    // runs last, so the tool finds the table and its answers in place. The handlers capture this,
    // so a world must stay where it was built and cannot be copied or moved.
    TextureWorld()
    {
        Load(4, 3);
        for (uint32_t index = 0; index < 12; ++index)
        {
            // The byte wraps at 256 and differs between two chunks at the same position, so a map
            // that lands in the wrong chunk shows up. Byte 2 of chunk 5 is 2 * 7 + 5 = 19.
            for (size_t i = 0; i < Chunk(index).colourMap.size(); ++i)
                Chunk(index).colourMap[i] = static_cast<uint8_t>(i * 7 + index);
            for (size_t i = 0; i < Chunk(index).blendMap.size(); ++i)
                Chunk(index).blendMap[i] = static_cast<uint8_t>(i * 3 + index);
        }
        // Id 5 has a row but no chunk starts with it, so finding it in a chunk proves that a call
        // put it there.
        for (int32_t id = 1; id <= 5; ++id)
            rows[id][u"mapTextureResource"][u"texturepath"].SetWString(
                (u"t" + UTF8ToWString(std::to_string(id)) + u".dds").c_str());
        world.gameobj.Answer<KYNMsg5001>(
            [this](KYNMsg5001& query)
            {
                const auto found = rows.find(query.key);
                if (query.tableName != u"mapTextureResource" || found == rows.end())
                    return false;
                // The answer is a pointer into rows. It stays good because a std::map does not
                // move its nodes and nothing changes the table after the constructor.
                query.row = &found->second;
                return true;
            });
        world.level.Answer<LevelReplaceTerrainChunkTexturingMsg>(
            [this](LevelReplaceTerrainChunkTexturingMsg& replace)
            {
                terrain.ReplaceTerrainChunkMaps(replace);
                return true;
            });
        world.ui.Answer<UIPopulateTexturePreviewsMsg>(
            [this](UIPopulateTexturePreviewsMsg& shown)
            {
                previews.push_back(shown.value1);
                return true;
            });
        tool.PopulateTextureMap();
    }

    // Copies the maps instead of pointing at them, so it still holds the old bytes after a call
    // has changed the chunk. The texturing pointer is left out because a texture change replaces
    // that object.
    struct Snapshot
    {
        std::array<uint32_t, 4> textureIds;
        std::vector<uint8_t> colourMap;
        std::vector<uint8_t> blendMap;
        uint32_t blendMapSize;
        uint32_t colourMapSize;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Of(uint32_t index)
    {
        const TerrainChunk& chunk = Chunk(index);
        return {chunk.textureIds, chunk.colourMap, chunk.blendMap, chunk.blendMapSize, chunk.colourMapSize};
    }
    std::vector<Snapshot> All()
    {
        std::vector<Snapshot> all;
        for (uint32_t index = 0; index < 12; ++index)
            all.push_back(Of(index));
        return all;
    }

    std::map<int32_t, TMapTableColumns> rows;
    std::vector<int32_t> previews;
};

TEST(TerrainChunkTextures, ALayerTakesTheNamedTextureAndKeepsBothMapsByteForByte)
{
    TextureWorld w;
    const std::vector<TextureWorld::Snapshot> before = w.All();
    const NiTexturingProperty* const oldTexturing = w.Chunk(5).texturing;
    w.tool.SetChunkTexture(5, 2, u"t5.dds", false);
    for (uint32_t index = 0; index < 12; ++index)
    {
        TextureWorld::Snapshot expected = before[index];
        if (index == 5)
            expected.textureIds[2] = 5;
        EXPECT_EQ(w.Of(index), expected) << index;
    }
    EXPECT_NE(w.Chunk(5).texturing, nullptr);
    EXPECT_NE(w.Chunk(5).texturing, oldTexturing) << "the layer textures are loaded anew";
    EXPECT_EQ(w.previews, std::vector<int32_t>{5});
}

TEST(TerrainChunkTextures, AllChunksWithIndexMinusOneChangesEveryChunkAndShowsNoPreview)
{
    TextureWorld w;
    // Slot 0 goes from 1 to 3 in {1, 2, 3, 4}, and the 3 already in slot 2 shows that one chunk
    // may hold a texture twice. The flag selects every chunk, so the index -1, refused when it
    // stands alone, is accepted here.
    w.tool.SetChunkTexture(-1, 0, u"t3.dds", true);
    for (uint32_t index = 0; index < 12; ++index)
        EXPECT_EQ(w.Chunk(index).textureIds, (std::array<uint32_t, 4>{3, 2, 3, 4})) << index;
    EXPECT_TRUE(w.previews.empty());
}

TEST(TerrainChunkTextures, RefusedRequestsChangeNothing)
{
    struct Case
    {
        const char* name;
        int32_t chunk;
        int32_t slot;
        std::u16string texture;
        bool allChunks;
        // The number of "post 8 7174" lines expected: one when the texture name finds nothing,
        // none when the index or slot is refused.
        size_t errors;
    };
    const Case cases[] = {
        {"an unknown name", 3, 1, u"missing.dds", false, 1},
        {"an unknown name on all chunks", -1, 1, u"missing.dds", true, 1},
        {"no name", 3, 1, u"", false, 1},
        {"index 100 of 12 chunks", 100, 1, u"t5.dds", false, 0},
        {"index -1 alone", -1, 1, u"t5.dds", false, 0},
        {"the blend map has no size here", 3, 4, u"t5.dds", false, 0},
        {"nor the colour map", 3, 5, u"t5.dds", false, 0},
    };
    for (const Case& c : cases)
    {
        TextureWorld w;
        const std::vector<TextureWorld::Snapshot> before = w.All();
        w.tool.SetChunkTexture(c.chunk, c.slot, c.texture, c.allChunks);
        EXPECT_TRUE(w.All() == before) << c.name;
        EXPECT_TRUE(w.Lines("send 8 7129").empty()) << c.name;
        EXPECT_TRUE(w.previews.empty()) << c.name;
        EXPECT_EQ(w.Lines("post 8 7174").size(), c.errors) << c.name;
    }
}

TEST(TerrainChunkTextures, SlotFourAndFiveBecomeBlankMapsOfTheNewSize)
{
    TextureWorld w;
    const TextureWorld::Snapshot before = w.Of(2);
    w.tool.ReplaceTerrainTextureToNewTexture(2, 4, 0, 32);
    const std::vector<uint8_t> blank32 = []
    {
        std::vector<uint8_t> map;
        // A texel is four bytes, so size 32 gives 4096 bytes in which only the fourth byte of each
        // texel is set.
        for (int i = 0; i < 32 * 32; ++i)
            map.insert(map.end(), {0, 0, 0, 255});
        return map;
    }();
    EXPECT_EQ(w.Chunk(2).blendMapSize, 32u);
    EXPECT_EQ(w.Chunk(2).blendMap, blank32);
    // Two more maps must follow the new blend size: the shadow map with one byte per texel, 1024
    // in all, and the index map with one byte for four texels, 256 in all.
    EXPECT_EQ(w.Chunk(2).shadowMap, std::vector<uint8_t>(32 * 32, 0));
    EXPECT_EQ(w.Chunk(2).textureIndexMap, std::vector<uint8_t>(32 * 32 / 4, 0));
    EXPECT_EQ(w.Chunk(2).colourMap, before.colourMap);
    EXPECT_EQ(w.Chunk(2).textureIds, before.textureIds);

    // Runs on the chunk the first call changed, so the blank blend map of size 32 must survive the
    // change of the colour map from 4 to 32.
    w.tool.ReplaceTerrainTextureToNewTexture(2, 5, 0, 32);
    EXPECT_EQ(w.Chunk(2).colourMapSize, 32u);
    EXPECT_EQ(w.Chunk(2).colourMap, blank32);
    EXPECT_EQ(w.Chunk(2).blendMap, blank32) << "the blend map stays";
}
} // namespace
