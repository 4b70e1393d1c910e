#include "kynlevelloaders/TerrainLoader2.h"
#include "TerrainFileBuilder.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTexturingProperty.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TerrainLoader2::Terrain Read(const std::vector<uint8_t>& bytes, uint32_t zoneVersion = 36,
                             bool editor = false)
{
    TerrainLoader2::Setup setup;
    setup.zoneVersion = zoneVersion;
    setup.editor = editor;
    setup.fileName = "test.raw";
    setup.texturePath = [](uint32_t id)
    { return id == 0 ? std::string() : "layer" + std::to_string(id) + ".dds"; };
    return TerrainLoader2::ReadTerrainFile(bytes.data(), bytes.size(), setup);
}

// The paths asked for, and a texture of one pixel for each.
struct TextureLog
{
    std::vector<std::string> paths;
    TerrainLoader2::TextureSource Source()
    {
        return [this](const std::string& path)
        {
            paths.push_back(path);
            return NiTexturePtr(NiSourceTexture::Create(new NiPixelData(1, 1)));
        };
    }
};

std::vector<uint8_t> Texels(uint32_t side, std::array<uint8_t, 4> texel)
{
    std::vector<uint8_t> texels;
    for (uint32_t t = 0; t < side * side; ++t)
        texels.insert(texels.end(), texel.begin(), texel.end());
    return texels;
}

bool IsEmptyTerrain(const TerrainLoader2::Terrain& terrain)
{
    return terrain.empty && terrain.init->chunkCount == 100 && terrain.heightFields.size() == 100;
}
} // namespace

// The newest layout: each chunk's height field in index order with A along a row and B rows, its scene map
// and flair, and its level-of-detail tables when it carries them.
TEST(TerrainLoader2, Version32ChunksGiveTheirHeightFieldsInIndexOrderWithAndWithoutLodData)
{
    TerrainFileBuilder file = TerrainFileBuilder::Grid(2, 2);
    file.chunks[1].a = 6;
    file.chunks[1].b = 4;
    file.chunks[2].lod = true;
    file.chunks[3].flair.push_back({});
    file.chunks[3].flair[0].fill(7);
    const TerrainLoader2::Terrain terrain = Read(file.Build());
    ASSERT_FALSE(terrain.empty);
    EXPECT_EQ(terrain.init->chunkCount, 4u);
    EXPECT_EQ(terrain.init->chunksAcross, 2u);
    EXPECT_EQ(terrain.init->chunksDown, 2u);
    ASSERT_EQ(terrain.heightFields.size(), 4u);
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(terrain.heightFields[index]->chunkIndex, index);
    const LevelSetHeightFieldChunkMsg& wide = *terrain.heightFields[1];
    EXPECT_EQ(wide.samplesPerRow, 6u);
    EXPECT_EQ(wide.rows, 4u);
    EXPECT_EQ(wide.originZ, 8.0f);
    EXPECT_EQ(wide.spacing, 2.0f);
    EXPECT_EQ(wide.heights[2 * 6 + 5], TerrainFileBuilder::HeightAt(2, 5));
    EXPECT_EQ(wide.colourMapSize, 4u);
    EXPECT_EQ(wide.sceneMap[5], 5);
    EXPECT_TRUE(wide.lod.vertexMasks.empty());
    const TerrainLodTables& lod = terrain.heightFields[2]->lod;
    ASSERT_EQ(lod.vertexMasks.size(), 25u);
    EXPECT_EQ(lod.vertexCounts[15], 25);
    EXPECT_EQ(lod.indexCounts[0], 3);
    EXPECT_EQ(lod.indexLists[0], (std::vector<uint16_t>{0, 1, 5}));
    EXPECT_TRUE(lod.indexLists[1].empty());
    // The flair list: its count, then the records as stored.
    const std::vector<uint8_t>& flair = terrain.heightFields[3]->flairList;
    ASSERT_EQ(flair.size(), 4u + 36u);
    EXPECT_EQ(flair[0], 1);
    EXPECT_EQ(flair[4 + 35], 7);
}

// Older layouts: colour maps of a texel a sample less their last row and column in red, green, blue, alpha
// order, scene maps a row and column larger (kept at version 31, all 0 at version 30).
TEST(TerrainLoader2, Versions31And30ReadTheirColourAndSceneMapsByTheirGates)
{
    for (const uint16_t version : {uint16_t{31}, uint16_t{30}})
    {
        SCOPED_TRACE(version);
        TerrainFileBuilder file = TerrainFileBuilder::Grid(1, 1, 65, 1.0f);
        file.version = version;
        TerrainFileBuilder::Chunk& chunk = file.chunks[0];
        chunk.colour = Texels(65, {10, 20, 30, 40});
        // The texel of the last column of row 0 is dropped.
        chunk.colour[64 * 4] = 99;
        chunk.blend = Texels(4, {200, 0, 0, 255});
        TerrainLoader2::Terrain terrain = Read(file.Build());
        ASSERT_FALSE(terrain.empty);
        const LevelSetHeightFieldChunkMsg& field = *terrain.heightFields[0];
        EXPECT_EQ(field.colourMapSize, 64u);
        ASSERT_EQ(field.sceneMap.size(), 64u * 64u);
        // Stored byte i of the 65 x 65 map is i; row 1 starts at 65.
        EXPECT_EQ(field.sceneMap[64], version == 31 ? 65 : 0);
        TerrainLoader2::ChunkPaint& paint = terrain.paints[0];
        ASSERT_EQ(paint.colourTexels.size(), 64u * 64u * 4u);
        EXPECT_EQ(paint.colourTexels[0], 30);
        EXPECT_EQ(paint.colourTexels[2], 10);
        EXPECT_EQ(paint.colourTexels[64 * 4 + 2], 10);
        // The blend texels turned to blue first: (200, 0, 0) stored red first is layer 1's weight.
        EXPECT_EQ(paint.blendTexels[2], 200);
        EXPECT_EQ(paint.layerMask, 0x03);
    }
}

TEST(TerrainLoader2, AReservedByteLoadsNoChunks)
{
    TerrainFileBuilder file = TerrainFileBuilder::Grid(2, 2);
    file.reserved = 1;
    const TerrainLoader2::Terrain terrain = Read(file.Build());
    EXPECT_FALSE(terrain.empty);
    EXPECT_EQ(terrain.init->chunkCount, 0u);
    EXPECT_TRUE(terrain.heightFields.empty());
}

TEST(TerrainLoader2, LayerMasksCompactionAndTheDominantLayer)
{
    const std::vector<uint8_t> base = Texels(2, {0, 0, 0, 9});
    EXPECT_EQ(TerrainLoader2::LayerMask(base.data(), 4), 0x01);
    const std::vector<uint8_t> top = Texels(2, {255, 0, 0, 9});
    EXPECT_EQ(TerrainLoader2::LayerMask(top.data(), 4), 0x08);
    const uint8_t mixed[] = {0, 200, 0, 50, 0, 0, 0, 50};
    EXPECT_EQ(TerrainLoader2::LayerMask(mixed, 2), 0x05);

    uint8_t texel[4] = {0, 200, 0, 50};
    TerrainLoader2::CompactTexel(texel, 0x05);
    EXPECT_EQ(std::vector<uint8_t>(texel, texel + 4), (std::vector<uint8_t>{0, 0, 200, 50}));
    uint8_t all[4] = {1, 2, 3, 4};
    TerrainLoader2::CompactTexel(all, 0x0F);
    EXPECT_EQ(std::vector<uint8_t>(all, all + 4), (std::vector<uint8_t>{1, 2, 3, 4}));

    struct Case
    {
        std::array<uint8_t, 4> texel;
        unsigned layer;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0},
        {{255, 0, 0, 0}, 3},
        {{0, 255, 0, 0}, 2},
        {{0, 0, 255, 0}, 1},
        // Layer 1 against the rest: 128 of 255 is the larger share, 127 the smaller.
        {{0, 0, 128, 0}, 1},
        {{0, 0, 127, 0}, 0},
        {{128, 255, 0, 0}, 3},
        {{127, 255, 0, 0}, 2},
        // 102 of 255 for layer 3 against 153 x 170 of 255^2 for layer 2: equal, and the higher layer wins.
        {{102, 170, 0, 0}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerrainLoader2::DominantLayer(c.texel.data()), c.layer)
            << int{c.texel[0]} << " " << int{c.texel[1]} << " " << int{c.texel[2]};
}

// The paint maps on the main thread: the visible layers' textures in order in slots 0-3, the blend texture in
// slot 4, the colour texture in slot 5 unless the colour is neutral, and the technique from both.
TEST(TerrainLoader2, ChunkInfoTakesTheVisibleLayersTheBlendAndColourTexturesAndItsTechnique)
{
    struct Case
    {
        std::array<uint8_t, 4> blend;
        uint8_t mask;
        bool colour;
        int32_t technique;
        std::vector<std::string> textures;
    };
    const Case cases[] = {
        {{0, 0, 0, 255}, 0x01, false, 98, {"textures/env/layer1.dds"}},
        {{0, 0, 0, 255}, 0x01, true, 102, {"textures/env/layer1.dds"}},
        {{0, 200, 0, 50}, 0x05, false, 99, {"textures/env/layer1.dds", "textures/env/layer3.dds"}},
        {{0, 100, 100, 50},
         0x07,
         true,
         104,
         {"textures/env/layer1.dds", "textures/env/layer2.dds", "textures/env/layer3.dds"}},
        {{255, 0, 0, 50}, 0x08, false, 98, {"textures/env/layer4.dds"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.technique);
        TerrainFileBuilder file = TerrainFileBuilder::Grid(1, 1);
        file.chunks[0].blend = Texels(4, c.blend);
        file.chunks[0].layerMask = c.mask;
        if (c.colour)
            file.chunks[0].colour = Texels(4, {127, 127, 128, 255});
        TerrainLoader2::Terrain terrain = Read(file.Build());
        TextureLog textures;
        const auto info = TerrainLoader2::BuildChunkInfo(terrain.paints[0], textures.Source());
        EXPECT_EQ(info->shaderID, c.technique);
        EXPECT_EQ(textures.paths, c.textures);
        const NiTexturingProperty& texturing = *info->texturingProperty;
        EXPECT_NE(texturing.GetShaderMap(static_cast<unsigned>(c.textures.size()) - 1), nullptr);
        EXPECT_EQ(texturing.GetShaderMap(static_cast<unsigned>(c.textures.size())), nullptr);
        ASSERT_NE(texturing.GetShaderMap(TerrainLoader2::kBlendSlot), nullptr);
        EXPECT_EQ(texturing.GetShaderMap(TerrainLoader2::kColourSlot) != nullptr, c.colour);
        // The game keeps no raw texels; the shadow map is the blend alpha.
        EXPECT_TRUE(info->blendMap.empty());
        EXPECT_EQ(info->blendMapSize, 4u);
        ASSERT_EQ(info->shadowMap.size(), 16u);
        EXPECT_EQ(info->shadowMap[0], c.blend[3]);
        EXPECT_EQ(info->textureIndexMap.size(), 4u);
    }
}

// The raw blend texels compacted by the mask when the file holds no compressed image: red carries the second
// visible layer.
TEST(TerrainLoader2, WithoutACompressedImageTheBlendTextureIsTheCompactedTexels)
{
    TerrainFileBuilder file = TerrainFileBuilder::Grid(1, 1);
    file.chunks[0].blend = Texels(4, {0, 200, 0, 50});
    file.chunks[0].layerMask = 0x05;
    TerrainLoader2::Terrain terrain = Read(file.Build());
    const auto info = TerrainLoader2::BuildChunkInfo(terrain.paints[0], nullptr);
    const auto* blend =
        NiDynamicCast<NiSourceTexture>(info->texturingProperty->GetShaderMap(4)->GetTexture());
    ASSERT_NE(blend, nullptr);
    const uint8_t* pixel = blend->GetSourcePixelData()->GetTexel(0, 0);
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{200, 0, 0, 50}));
    // Layer 2 (0, 200, 0) is each texel's largest share: 2 in every entry, first entry highest.
    EXPECT_EQ(info->textureIndexMap[0], 0b10101010);
}

TEST(TerrainLoader2, TheEditorKeepsEveryLayerTheRawTexelsAndTexturesItCanPaint)
{
    TerrainFileBuilder file = TerrainFileBuilder::Grid(1, 1);
    TerrainLoader2::Terrain terrain = Read(file.Build(), 36, true);
    TextureLog textures;
    const auto info = TerrainLoader2::BuildChunkInfo(terrain.paints[0], textures.Source());
    EXPECT_EQ(textures.paths.size(), 4u);
    // All four layers and the colour map, neutral or not.
    EXPECT_EQ(info->shaderID, 105);
    EXPECT_EQ(info->blendMap.size(), 64u);
    EXPECT_EQ(info->colourMap.size(), 64u);
    EXPECT_NE(NiDynamicCast<NiDynamicTexture>(info->texturingProperty->GetShaderMap(4)->GetTexture()),
              nullptr);
    EXPECT_NE(NiDynamicCast<NiDynamicTexture>(info->texturingProperty->GetShaderMap(5)->GetTexture()),
              nullptr);
}

TEST(TerrainLoader2, AMissingOrDamagedFileGivesTheEmptyTerrainCentredOnTheOrigin)
{
    KynLogCapture& log = KynLogCapture::Get();
    log.Clear();
    TerrainLoader2::Setup setup;
    setup.fileName = "maps/x/gone.raw";
    const TerrainLoader2::Terrain missing =
        TerrainLoader2::ReadTerrainFile(nullptr, 0, setup, "No such file");
    EXPECT_TRUE(log.Contains(
        u"Couldn't open terrain 'maps/x/gone.raw': No such file. Please close your client and repatch.", 3));
    ASSERT_TRUE(IsEmptyTerrain(missing));
    const LevelSetHeightFieldChunkMsg& first = *missing.heightFields[0];
    EXPECT_EQ(first.samplesPerRow, 65u);
    EXPECT_EQ(first.spacing, 3.2f);
    EXPECT_EQ(first.heights[100], 200.0f);
    EXPECT_FLOAT_EQ(first.originX, -1024.0f);
    EXPECT_FLOAT_EQ(missing.heightFields[99]->originZ, 1024.0f - 204.8f);
    EXPECT_EQ(missing.paints[0].colourMapSize, 32u);
    EXPECT_EQ(missing.paints[0].blendMapSize, 128u);
    EXPECT_EQ(missing.paints[0].textureIDs, (std::array<uint32_t, 4>{1, 2, 3, 4}));
    const auto info =
        TerrainLoader2::BuildChunkInfo(const_cast<TerrainLoader2::ChunkPaint&>(missing.paints[5]), nullptr);
    EXPECT_EQ(info->shaderID, 98);

    // Counts the file cannot hold, a chunk out of place, a chunk too large, level-of-detail data of the
    // wrong size, a map side whose bytes do not fit 64 bits: each is damage, and a damaged file is one that
    // could not be read.
    TerrainFileBuilder file = TerrainFileBuilder::Grid(2, 1);
    std::vector<TerrainFileBuilder> damaged(9, file);
    damaged[0].columns = 3;
    damaged[1].chunks[0].a = 300;
    damaged[1].chunks[0].b = 300;
    damaged[2].chunks.pop_back();
    damaged[3].chunks[0].colourSize = 0x10000;
    damaged[4].chunks[1].a = 1;
    // A side of 2^31 states 2^64 bytes, which wrap to none: the rest of the chunk then reads as if the map
    // were empty.
    for (size_t i = 5; i < damaged.size(); ++i)
    {
        TerrainFileBuilder::Chunk& chunk = damaged[i].chunks[i % 2];
        (i < 7 ? chunk.blendSize : chunk.colourSize) = 0;
        (i < 7 ? chunk.statedBlendSize : chunk.statedColourSize) = 0x80000000u;
    }
    for (const TerrainFileBuilder& bad : damaged)
        EXPECT_TRUE(IsEmptyTerrain(Read(bad.Build())));
}

// A zone older than the headers: one field cut into chunks of 65 x 65 of every second sample, spacing
// doubled, centred on the origin, coloured from its samples.
TEST(TerrainLoader2, ALegacyVersion12ZoneIsCutIntoChunksOfEverySecondSample)
{
    KynLogCapture& log = KynLogCapture::Get();
    log.Clear();
    const std::vector<uint8_t> bytes = TerrainFileBuilder::Legacy(12, 200, 130, 1.5f);
    const TerrainLoader2::Terrain terrain = Read(bytes, 12);
    EXPECT_TRUE(log.Contains(
        u"This map is using an old format. Please resave the map to be using the new map format", 4));
    ASSERT_FALSE(terrain.empty);
    EXPECT_EQ(terrain.init->chunksAcross, 2u);
    EXPECT_EQ(terrain.init->chunksDown, 2u);
    ASSERT_EQ(terrain.heightFields.size(), 4u);
    const LevelSetHeightFieldChunkMsg& first = *terrain.heightFields[0];
    EXPECT_EQ(first.samplesPerRow, 65u);
    EXPECT_EQ(first.rows, 65u);
    EXPECT_EQ(first.spacing, 3.0f);
    EXPECT_FLOAT_EQ(first.originX, -192.0f);
    EXPECT_FLOAT_EQ(first.originZ, -192.0f);
    // Sample (1, 2) of chunk 0 is source sample (2, 4).
    EXPECT_EQ(first.heights[1 * 65 + 2], TerrainFileBuilder::HeightAt(2, 4));
    // Chunk 3 (row 1, column 1): its last samples clamp onto the field's last row and column.
    EXPECT_EQ(terrain.heightFields[3]->heights[64 * 65 + 64], TerrainFileBuilder::HeightAt(129, 199));
    EXPECT_EQ(terrain.heightFields[3]->heights[0], TerrainFileBuilder::HeightAt(128, 128));
    // Colours (64, 128, 192, 255) / 255 as blue, green, red, alpha bytes; blend (0, 0, 0, 255).
    const TerrainLoader2::ChunkPaint& paint = terrain.paints[0];
    EXPECT_EQ(std::vector<uint8_t>(paint.colourTexels.begin(), paint.colourTexels.begin() + 4),
              (std::vector<uint8_t>{192, 128, 64, 255}));
    EXPECT_EQ(std::vector<uint8_t>(paint.blendTexels.begin(), paint.blendTexels.begin() + 4),
              (std::vector<uint8_t>{0, 0, 0, 255}));
    EXPECT_EQ(paint.layerMask, 1);
    // The one flair sample (type 7, stored scale -2) at the first sample of chunk 0.
    const std::vector<uint8_t>& flair = first.flairList;
    ASSERT_EQ(flair.size(), 4u + 36u);
    EXPECT_EQ(flair[0], 1);
    EXPECT_EQ(flair[4], 7);
    float scale = 0.0f;
    std::memcpy(&scale, &flair[8], 4);
    EXPECT_EQ(scale, 2.0f);
    EXPECT_EQ(terrain.heightFields[1]->flairList.size(), 4u);

    // The older stored forms of heights and colours.
    const TerrainLoader2::Terrain v3 = Read(TerrainFileBuilder::Legacy(3, 1280, 1280, 0.0f), 3);
    ASSERT_EQ(v3.heightFields.size(), 100u);
    EXPECT_NEAR(v3.heightFields[0]->heights[1], TerrainFileBuilder::HeightAt(0, 2), 0.01f);
    EXPECT_EQ(v3.heightFields[0]->spacing, 3.2f);
    // 0x40 / 510 of red and 0x80 / 510 of blue, as bytes.
    EXPECT_EQ(v3.paints[0].colourTexels[2], 32);
    EXPECT_EQ(v3.paints[0].colourTexels[0], 64);
    const TerrainLoader2::Terrain v20 = Read(TerrainFileBuilder::Legacy(20, 130, 130, 1.0f), 20);
    EXPECT_EQ(v20.heightFields[0]->sceneMap[1], 2);
}

// Every cut and every count made huge: no read past the bytes, and the outcome is the file as read or the
// empty terrain.
TEST(TerrainLoader2, EveryCutAndEveryHugeCountGivesTheEmptyTerrainWithoutReadingPastTheBytes)
{
    TerrainFileBuilder file = TerrainFileBuilder::Grid(2, 1, 3);
    file.chunks[0].lod = true;
    file.chunks[1].flair.push_back({});
    file.chunks[1].compressedBlend = {1, 2, 3};
    const std::vector<uint8_t> whole = file.Build();
    for (size_t cut = 0; cut < whole.size(); cut += 3)
    {
        SCOPED_TRACE(cut);
        const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_TRUE(IsEmptyTerrain(Read(bytes)));
    }
    for (size_t at = 3; at + 4 <= whole.size(); at += 4)
    {
        std::vector<uint8_t> damaged = whole;
        std::memset(&damaged[at], 0xFF, 4);
        const TerrainLoader2::Terrain terrain = Read(damaged);
        EXPECT_TRUE(terrain.empty || terrain.heightFields.size() == 2u);
    }
    const std::vector<uint8_t> legacy = TerrainFileBuilder::Legacy(20, 3, 3, 1.0f);
    for (size_t cut = 0; cut < legacy.size(); ++cut)
    {
        const std::vector<uint8_t> bytes(legacy.begin(), legacy.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_TRUE(IsEmptyTerrain(Read(bytes, 20)));
    }
}
