// The terrain tool's whole-chunk operations: a flat default terrain, a layer's texture by name, a blank blend
// or colour map.
#include "BrushTestSupport.h"

#include "database/TMapMappedObjects.h"
#include "kyngame/KYNMsg5001.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelLoadTerrainChunkMsg.h"
#include "kynlevel/LevelReplaceTerrainChunkTexturingMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMReplaceTerrainChunkMsg.h"
#include "kynresmgr2/ResMgrMsg11009.h"
#include "kynui/UIPopulateTexturePreviewsMsg.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTriShape.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The resource manager makes a texture of each layer name it is given (1 x 1), noting the names asked for.
void AnswerLayerTextures(EditorWorld& world, std::vector<std::vector<std::string>>& asked)
{
    // The handler keeps a reference to the caller's vector, so that vector has to outlive the last
    // request sent. The number of entries in it tells a test how many requests were made, and
    // their order tells which came first.
    world.resmgr.Answer<ResMgrMsg11009>(
        [&asked](ResMgrMsg11009& request)
        {
            asked.push_back(request.fileNames);
            // A fresh property per request gives two requests two different pointers. The tests
            // rely on that when they compare a chunk's texturing with its old one or with its
            // neighbour's.
            request.texturing = new NiTexturingProperty;
            // The slot number equals the name's position in the list. An empty name leaves its
            // slot without a shader map but does not shift the later ones, so {"a", "", "c"} fills
            // slots 0 and 2.
            for (size_t slot = 0; slot < request.fileNames.size(); ++slot)
                if (!request.fileNames[slot].empty())
                    request.texturing->SetShaderMap(static_cast<unsigned>(slot),
                                                    std::make_unique<NiTexturingProperty::Map>(
                                                        NiSourceTexture::Create(new NiPixelData(1, 1))));
            return true;
        });
}

// Twelve chunks (4 × 3) with textures 1-4, colour maps of 4 and blend maps of 8 with distinct bytes, between
// a level that installs what the tool sends and a table of the textures 1-5 named "t<id>.dds".
struct TextureWorld : BrushWorld
{
    // The grid is loaded first because the loops write into map buffers that already have their
    // sizes. PopulateTextureMap comes last, once the table rows and the handlers are in place.
    TextureWorld()
    {
        Load(4, 3);
        for (uint32_t index = 0; index < 12; ++index)
        {
            // The cast wraps the value to a byte: byte 40 of chunk 5 is 40 * 7 + 5 = 285, stored
            // as 29. Adding the chunk index makes the same byte differ between chunks, so a map
            // copied to or from the wrong chunk shows up in a comparison.
            for (size_t i = 0; i < Chunk(index).colourMap.size(); ++i)
                Chunk(index).colourMap[i] = static_cast<uint8_t>(i * 7 + index);
            for (size_t i = 0; i < Chunk(index).blendMap.size(); ++i)
                Chunk(index).blendMap[i] = static_cast<uint8_t>(i * 3 + index);
        }
        // Id 5 has a row although no chunk starts with it, so a test can assign it and recognise
        // the change without confusing it with an id that was there before.
        for (int32_t id = 1; id <= 5; ++id)
            rows[id][u"mapTextureResource"][u"texturepath"].SetWString(
                (u"t" + UTF8ToWString(std::to_string(id)) + u".dds").c_str());
        AnswerTextureRows(world, rows);
        // The level's handler passes the message on to the real terrain. Without it the tool's
        // request would only be journalled, and the chunks would look unchanged whatever the tool
        // sent.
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

    // A copy of a chunk's ids, paint maps and sizes, compared member by member. Heights and the
    // texturing pointer are left out, so a test that cares about those has to check them
    // separately.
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
        // The values fill Snapshot by position. The two sizes have the same type, so swapping
        // them, or reordering the struct's members, would still compile and compare the wrong
        // things.
        return {chunk.textureIds, chunk.colourMap, chunk.blendMap, chunk.blendMapSize, chunk.colourMapSize};
    }
    // The count of 12 is tied to the Load(4, 3) in the constructor; a different grid needs this
    // loop, and those in the tests, changed with it.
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
    // The resource manager makes a texture of each layer name it is given; the chunk's blend and colour maps
    // have textures of their own.
    std::vector<std::vector<std::string>> asked;
    AnswerLayerTextures(w.world, asked);
    NiTexturingPropertyPtr painted = new NiTexturingProperty;
    NiTexturePtr blend = NiSourceTexture::Create(new NiPixelData(8, 8));
    NiTexturePtr colour = NiSourceTexture::Create(new NiPixelData(4, 4));
    // Slots 0-3 hold the layers, 4 the blend map and 5 the colour map. The chunk gets two
    // recognisable texture objects here, so the test can later tell a kept texture from an equal
    // one made anew.
    painted->SetShaderMap(4, std::make_unique<NiTexturingProperty::Map>(blend));
    painted->SetShaderMap(5, std::make_unique<NiTexturingProperty::Map>(colour));
    w.Chunk(5).texturing = painted;
    const std::vector<TextureWorld::Snapshot> before = w.All();
    // The raw pointer is only compared, not followed. Because painted still holds a reference to
    // the old property, its address cannot be reused for the new one, which keeps the inequality
    // check further down meaningful.
    const NiTexturingProperty* const oldTexturing = w.Chunk(5).texturing;
    // Chunk 5, slot 2: the name resolves to id 5 through the texture table, turning the chunk's
    // ids {1, 2, 3, 4} into {1, 2, 5, 4}.
    w.tool.SetChunkTexture(5, 2, u"t5.dds", false);
    // The layers are loaded for the chunk's ids at once, the new one among them; the maps keep their
    // textures.
    ASSERT_EQ(asked.size(), 1u);
    // The tool puts the "textures/env/" folder in front of the table's names. The new name stands
    // in third place because the list follows the slots.
    EXPECT_EQ(asked[0], (std::vector<std::string>{"textures/env/t1.dds", "textures/env/t2.dds",
                                                  "textures/env/t5.dds", "textures/env/t4.dds"}));
    ASSERT_NE(w.Chunk(5).texturing, nullptr);
    for (unsigned layer = 0; layer < 4; ++layer)
    {
        const NiTexturingProperty::Map* map = w.Chunk(5).texturing->GetShaderMap(layer);
        ASSERT_NE(map, nullptr) << layer;
        EXPECT_NE(map->GetTexture(), nullptr) << layer;
    }
    ASSERT_NE(w.Chunk(5).texturing->GetShaderMap(4), nullptr);
    // Compares the texture object itself, not its contents: the new property has to carry over the
    // very texture that was painted on.
    EXPECT_EQ(w.Chunk(5).texturing->GetShaderMap(4)->GetTexture(), blend);
    ASSERT_NE(w.Chunk(5).texturing->GetShaderMap(5), nullptr);
    EXPECT_EQ(w.Chunk(5).texturing->GetShaderMap(5)->GetTexture(), colour);
    // All twelve chunks are compared, so a change that spills into a neighbour fails too. Only
    // slot 2 of chunk 5 may differ from the snapshot.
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
    // With the last argument true, -1 is accepted as the chunk index; the same index without it is
    // refused in the next test. Slot 0 becomes 3 while slot 2 already holds 3, so one texture may
    // fill two layers of a chunk.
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
    };
    const Case cases[] = {
        {"index 100 of 12 chunks", 100, 1, u"t5.dds", false},
        {"index -1 alone", -1, 1, u"t5.dds", false},
        {"the blend map has no size here", 3, 4, u"t5.dds", false},
        {"nor the colour map", 3, 5, u"t5.dds", false},
    };
    for (const Case& c : cases)
    {
        // A new world for each case, so that a change or a journal line left by one case cannot
        // affect the verdict on the next.
        TextureWorld w;
        const std::vector<TextureWorld::Snapshot> before = w.All();
        w.tool.SetChunkTexture(c.chunk, c.slot, c.texture, c.allChunks);
        EXPECT_TRUE(w.All() == before) << c.name;
        EXPECT_TRUE(w.Lines("send 8 7129").empty()) << c.name;
        EXPECT_TRUE(w.previews.empty()) << c.name;
        EXPECT_TRUE(w.Lines("post 8 7174").empty()) << c.name;
    }
}

// A name the texture table does not hold, or none, gives the layer the id -1, stored as it is; no box is
// shown and the other layers keep theirs.
TEST(TerrainChunkTextures, AnUnknownOrEmptyNameStoresIdMinusOne)
{
    struct Case
    {
        const char* name;
        int32_t chunk;
        std::u16string texture;
        bool allChunks;
        // The chunks whose slot 1 should turn into -1. Its length is also the expected number of
        // messages: 1 for a single chunk, 12 for the whole grid.
        std::vector<uint32_t> changed;
    };
    const Case cases[] = {
        {"an unknown name", 3, u"missing.dds", false, {3}},
        {"an unknown name on all chunks", -1, u"missing.dds", true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"no name", 3, u"", false, {3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextureWorld w;
        const std::vector<TextureWorld::Snapshot> before = w.All();
        w.tool.SetChunkTexture(c.chunk, 1, c.texture, c.allChunks);
        for (uint32_t index = 0; index < 12; ++index)
        {
            std::array<uint32_t, 4> expected = before[index].textureIds;
            // The ids are unsigned, so -1 is held as 4294967295. The expected value needs the same
            // conversion to match.
            if (std::find(c.changed.begin(), c.changed.end(), index) != c.changed.end())
                expected[1] = static_cast<uint32_t>(-1);
            EXPECT_EQ(w.Chunk(index).textureIds, expected) << index;
        }
        EXPECT_EQ(w.Lines("send 8 7129").size(), c.changed.size());
        EXPECT_TRUE(w.Lines("post 8 7174").empty());
    }
}

TEST(TerrainChunkTextures, TheUnusedWholeChunkReplaceSendsAnEmptyLoadThatChangesNoChunk)
{
    TextureWorld w;
    // The load is applied to the terrain on purpose: if the message carried any data, the chunk
    // would change and the comparisons below would notice. The journal line alone would not show
    // that the load is empty.
    w.world.level.Answer<LevelLoadTerrainChunkMsg>(
        [&w](LevelLoadTerrainChunkMsg& load)
        {
            w.terrain.LoadTerrainChunk(load);
            return true;
        });
    const std::vector<TextureWorld::Snapshot> before = w.All();
    // Heights are saved on their own because a Snapshot does not include them.
    const std::vector<float> heights = w.Chunk(0).heights;
    w.tool.ReplaceTerrainToNewTerrainChunk(0);
    EXPECT_EQ(w.Lines("send 8 7128").size(), 1u);
    EXPECT_TRUE(w.All() == before);
    EXPECT_EQ(w.Chunk(0).heights, heights);
}

TEST(TerrainChunkTextures, SlotFourAndFiveBecomeBlankMapsOfTheNewSize)
{
    TextureWorld w;
    const TextureWorld::Snapshot before = w.Of(2);
    // Chunk 2, slot 4, new side 32. For the two map slots the call replaces the map's contents and
    // size and leaves the layer ids alone.
    w.tool.ReplaceTerrainTextureToNewTexture(2, 4, 0, 32);
    const std::vector<uint8_t> blank32 = []
    {
        std::vector<uint8_t> map;
        // One blank texel is four bytes, zero in the first three and 255 in the last, so a map of
        // side 32 takes 32 * 32 * 4 = 4096 bytes.
        for (int i = 0; i < 32 * 32; ++i)
            map.insert(map.end(), {0, 0, 0, 255});
        return map;
    }();
    EXPECT_EQ(w.Chunk(2).blendMapSize, 32u);
    EXPECT_EQ(w.Chunk(2).blendMap, blank32);
    // The shadow map and the texture index map are sized from the blend map and have to be resized
    // with it: one byte per texel makes 1024, and one byte per four texels makes 256.
    EXPECT_EQ(w.Chunk(2).shadowMap, std::vector<uint8_t>(32 * 32, 0));
    EXPECT_EQ(w.Chunk(2).textureIndexMap, std::vector<uint8_t>(32 * 32 / 4, 0));
    EXPECT_EQ(w.Chunk(2).colourMap, before.colourMap);
    EXPECT_EQ(w.Chunk(2).textureIds, before.textureIds);

    // The second call works on the chunk the first one left behind. It shows that replacing the
    // colour map does not disturb a blend map that was just enlarged.
    w.tool.ReplaceTerrainTextureToNewTexture(2, 5, 0, 32);
    EXPECT_EQ(w.Chunk(2).colourMapSize, 32u);
    EXPECT_EQ(w.Chunk(2).colourMap, blank32);
    EXPECT_EQ(w.Chunk(2).blendMap, blank32) << "the blend map stays";
}

// The paint-map textures of the chunk's one draw, the blend map's (shader map 4) and the colour map's (5), as
// the recording backend saw them when the level's mesh of the chunk was drawn.
std::array<const NiDynamicTexture*, 2> DrawnPaintMaps(const NiNode& chunkNode)
{
    auto backend = std::make_unique<NiRecordingBackend>(16, 16);
    // The renderer takes ownership of the backend, so the plain pointer is taken before the move
    // and is valid only as long as the renderer lives, here until the function returns.
    NiRecordingBackend* recorder = backend.get();
    std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));
    NiCameraPtr camera = new NiCamera;
    camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100.0f));
    camera->Update(0.0f);
    // EXPECT is used because the ASSERT macros need a function returning void. The returns of {}
    // below stand in for them: they give two null pointers, which the caller's ASSERT_NE then
    // reports.
    EXPECT_EQ(chunkNode.GetChildCount(), 1u);
    auto* shape = NiDynamicCast<NiTriShape>(chunkNode.GetAt(0));
    if (shape == nullptr || !renderer->BeginFrame())
        return {};
    renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    renderer->SetCameraData(camera);
    // The draw has to fall between opening and closing the render target group, which itself sits
    // inside the frame.
    renderer->RenderImmediate(shape);
    renderer->EndUsingRenderTargetGroup();
    renderer->EndFrame();
    const std::vector<const NiRecordingBackend::Call*> draws = recorder->GetDraws();
    EXPECT_EQ(draws.size(), 1u);
    if (draws.empty())
        return {};
    const NiRenderState& state = draws[0]->m_kState;
    // The cast gives null both for an empty slot and for a texture of another kind. The returned
    // pointers own nothing; they are usable only while the chunk still holds those textures.
    return {dynamic_cast<const NiDynamicTexture*>(state.m_apkShaderMaps[4]),
            dynamic_cast<const NiDynamicTexture*>(state.m_apkShaderMaps[5])};
}

bool AllTexels(const NiDynamicTexture& texture, std::array<uint8_t, 4> texel)
{
    const uint8_t* pixels = texture.GetPixels();
    // Widening the width first makes the product a size_t. Texel i starts at byte i * 4, and a
    // texture without texels would count as matching.
    for (size_t i = 0; i < size_t{texture.GetWidth()} * texture.GetHeight(); ++i)
        if (!std::equal(texel.begin(), texel.end(), pixels + i * 4))
            return false;
    return true;
}

TEST(TerrainChunkTextures, ANewBlendOrColourMapIsDrawnAtItsNewSize)
{
    TextureWorld w;
    // The chunk as a loaded terrain has it: a technique and paint textures of its maps' sides (8 and 4).
    NiTexturingPropertyPtr painted = new NiTexturingProperty;
    // The texture sides must agree with the map sizes set below, 8 for blend and 4 for colour, so
    // that the chunk is consistent before anything is replaced.
    painted->SetShaderMap(4, std::make_unique<NiTexturingProperty::Map>(NiDynamicTexture::Create(8, 8)));
    painted->SetShaderMap(5, std::make_unique<NiTexturingProperty::Map>(NiDynamicTexture::Create(4, 4)));
    LevelSetTerrainChunkInfoMsg info;
    info.chunkIndex = 2;
    info.shaderID = 101;
    info.textureIDs = {1, 2, 3, 4};
    info.texturingProperty = painted;
    info.colourMapSize = 4;
    info.colourMap = w.Chunk(2).colourMap;
    info.blendMapSize = 8;
    info.blendMap = w.Chunk(2).blendMap;
    // Sizes follow from the blend map's side of 8: 8 * 8 = 64 shadow bytes, and 64 / 4 = 16
    // texture index bytes.
    info.shadowMap.assign(64, 255);
    info.textureIndexMap.assign(16, 0);
    w.terrain.SetTerrainChunkInfo(info);
    w.terrain.SetEditorActive(true);
    HeightFieldChunk& meshes = w.terrain.GetChunkMeshes();
    // Running the meshes once before the replacement matters: the chunk has then already been
    // through an update with the small textures, so the test covers the change of size and not
    // just a first build.
    meshes.Run(0.0f);

    w.tool.ReplaceTerrainTextureToNewTexture(2, 4, 0, 32);
    meshes.Run(0.0f);
    ASSERT_NE(meshes.GetChunkMesh(2)->node, nullptr);
    const std::array<const NiDynamicTexture*, 2> afterBlend = DrawnPaintMaps(*meshes.GetChunkMesh(2)->node);
    ASSERT_NE(afterBlend[0], nullptr);
    EXPECT_EQ(afterBlend[0]->GetWidth(), 32u) << "the enlarged blend map is drawn whole";
    EXPECT_TRUE(AllTexels(*afterBlend[0], {0, 0, 0, 255}));
    ASSERT_NE(afterBlend[1], nullptr);
    EXPECT_EQ(afterBlend[1]->GetWidth(), 4u) << "the colour map stays";

    // A side of 16 differs from both the old colour side, 4, and the new blend side, 32, so the
    // width found in the draw cannot come from a stale texture or from the other map.
    w.tool.ReplaceTerrainTextureToNewTexture(2, 5, 0, 16);
    meshes.Run(0.0f);
    const std::array<const NiDynamicTexture*, 2> afterColour = DrawnPaintMaps(*meshes.GetChunkMesh(2)->node);
    ASSERT_NE(afterColour[1], nullptr);
    EXPECT_EQ(afterColour[1]->GetWidth(), 16u);
    EXPECT_TRUE(AllTexels(*afterColour[1], {0, 0, 0, 255})) << "the blank colour map is drawn";
    // The same texture object is expected, so replacing the colour map must not recreate the blend
    // map's texture.
    EXPECT_EQ(afterColour[0], afterBlend[0]) << "the blend map stays";
    const NiTexturingProperty::Map* colour = w.Chunk(2).texturing->GetShaderMap(5);
    ASSERT_NE(colour->GetTextureTransform(), nullptr);
    // The new colour map carries the same texture transform that a new zone's chunks get, while
    // the blend map has none. Losing it would leave the right pixels in the texture but sample
    // them at other coordinates.
    EXPECT_EQ(*colour->GetTextureTransform(), NiTextureTransform(1.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(w.Chunk(2).texturing->GetShaderMap(4)->GetTextureTransform(), nullptr);
}
} // namespace

namespace
{
// A level that builds what the tool sends into its terrain, and journals each chunk message with its index.
struct DefaultTerrainWorld : BrushWorld
{
    DefaultTerrainWorld()
    {
        // The returned text is appended to the message's journal line. An init of one chunk on map
        // 0 reads "send 8 7001 1 1 1 zone 0"; messages not handled here add nothing. Each cast is
        // valid because the id was checked just before it.
        world.describe = [](const BaseMessage& message) -> std::string
        {
            if (message.msgID == LevelSetHeightFieldChunkMsg::kID)
                return std::to_string(static_cast<const LevelSetHeightFieldChunkMsg&>(message).chunkIndex);
            if (message.msgID == LevelSetTerrainChunkInfoMsg::kID)
                return std::to_string(static_cast<const LevelSetTerrainChunkInfoMsg&>(message).chunkIndex);
            if (message.msgID == LevelInitTerrainChunksMsg::kID)
            {
                const auto& init = static_cast<const LevelInitTerrainChunksMsg&>(message);
                return std::to_string(init.chunkCount) + " " + std::to_string(init.chunksAcross) + " " +
                       std::to_string(init.chunksDown) + " zone " + std::to_string(init.zoneID.mapID);
            }
            return std::string();
        };
        world.level.Answer<LevelInitTerrainChunksMsg>(
            [this](LevelInitTerrainChunksMsg& init)
            {
                terrain.InitTerrainChunks(init);
                return true;
            });
        world.level.Answer<LevelSetHeightFieldChunkMsg>(
            [this](LevelSetHeightFieldChunkMsg& field)
            {
                terrain.SetHeightField_Chunk(field);
                return true;
            });
        world.level.Answer<LevelSetTerrainChunkInfoMsg>(
            [this](LevelSetTerrainChunkInfoMsg& info)
            {
                // The message is copied before the terrain receives it, so infos shows what the
                // tool sent and not what the terrain made of it.
                infos.push_back(info);
                terrain.SetTerrainChunkInfo(info);
                return true;
            });
        // Textures 1-3 have rows; the resource manager makes a texture of each name it is given.
        for (int32_t id = 1; id <= 3; ++id)
            rows[id][u"mapTextureResource"][u"texturepath"].SetWString(
                (u"layer" + UTF8ToWString(std::to_string(id)) + u".dds").c_str());
        AnswerTextureRows(world, rows);
        AnswerLayerTextures(world, asked);
    }

    // The sides of the textures in the chunk's shader maps 0-5, 0 for an empty map.
    std::vector<unsigned> MapSides(uint32_t index)
    {
        std::vector<unsigned> sides;
        // Only widths are recorded, which suffices for square maps. A chunk without any texturing
        // gives six zeros instead of a crash.
        for (unsigned slot = 0; slot < 6; ++slot)
        {
            const NiTexturingProperty::Map* map =
                Chunk(index).texturing != nullptr ? Chunk(index).texturing->GetShaderMap(slot) : nullptr;
            sides.push_back(map != nullptr && map->GetTexture() != nullptr ? map->GetTexture()->GetWidth()
                                                                           : 0);
        }
        return sides;
    }

    // The terrain messages that reached the level, without those its terrain sends on its own.
    std::vector<std::string> LevelTraffic() const
    {
        std::vector<std::string> lines;
        // Journal order is kept, and rfind with position 0 tests for a prefix. The four ids have
        // equal length and differ, so a line matches at most one of them and is not added twice.
        for (const std::string& line : world.journal)
            for (const char* id : {"7001", "7002", "7003", "7012"})
                if (line.rfind(std::string("send 8 ") + id, 0) == 0 ||
                    line.rfind(std::string("post 8 ") + id, 0) == 0)
                    lines.push_back(line);
        return lines;
    }

    std::vector<LevelSetTerrainChunkInfoMsg> infos;
    std::map<int32_t, TMapTableColumns> rows;
    std::vector<std::vector<std::string>> asked;
};

// The two senders' messages: the chat command's one chunk without a colour map, and a new zone's grid.
QMReplaceTerrainChunkMsg DefaultTerrainRequest(int32_t columns, int32_t rows, uint32_t colourSize)
{
    QMReplaceTerrainChunkMsg request;
    request.value2 = columns;
    request.value3 = rows;
    // These fields count quads in this request, not vertices: 64 here gives a chunk with 65
    // samples per row and 65 rows, because the last vertex closes the last quad.
    request.heightField.samplesPerRow = 64;
    request.heightField.rows = 64;
    request.heightField.spacing = 3.2f;
    request.chunkInfo.textureIDs = {1, 2, 3, 4};
    request.chunkInfo.colourMapSize = colourSize;
    request.chunkInfo.blendMapSize = 128;
    return request;
}

TEST(TerrainDefaultTerrain, TheChatCommandBuildsOneFlatChunkCentredOnTheOrigin)
{
    DefaultTerrainWorld w;
    QMReplaceTerrainChunkMsg request = DefaultTerrainRequest(1, 1, 0);
    w.tool.iSendMessage(request);
    // The order is part of the contract: the old terrain is dealt with first, then the grid is
    // announced, and only then do the chunk's heights and its texturing follow.
    EXPECT_THAT(w.LevelTraffic(), ::testing::ElementsAre("send 8 7012", "send 8 7001 1 1 1 zone 0",
                                                         "send 8 7002 0", "send 8 7003 0"));
    const TerrainChunk& chunk = w.Chunk(0);
    EXPECT_EQ(chunk.samplesPerRow, 65u);
    EXPECT_EQ(chunk.rows, 65u);
    // The chunk is 64 * 3.2 = 204.8 units wide, and half of that lies on either side of the
    // origin.
    EXPECT_FLOAT_EQ(chunk.minX, -102.4f);
    EXPECT_FLOAT_EQ(chunk.minZ, -102.4f);
    EXPECT_EQ(chunk.heights, std::vector<float>(65 * 65, 200.0f));
    EXPECT_TRUE(chunk.sceneMap.empty());
    EXPECT_TRUE(chunk.colourMap.empty());
    // A requested colour size of 0 means no colour map at all, and the scene map, which has the
    // colour map's side, stays empty with it.
    EXPECT_EQ(chunk.colourMapSize, 0u);
    EXPECT_EQ(chunk.shaderId, 101);
    EXPECT_EQ(chunk.textureIds, (std::array<uint32_t, 4>{1, 2, 3, 4}));
    // Texture 4 has no row: its name stays empty and its layer untextured; no colour map, no colour texture.
    const std::vector<std::string> names = {"textures/env/layer1.dds", "textures/env/layer2.dds",
                                            "textures/env/layer3.dds", ""};
    EXPECT_THAT(w.asked, ::testing::ElementsAre(names));
    EXPECT_THAT(w.MapSides(0), ::testing::ElementsAre(1, 1, 1, 0, 128, 0));
    EXPECT_FALSE(w.tool.IsModified());
}

TEST(TerrainDefaultTerrain, ANewZoneGetsTenByTenChunksTwoThousandUnitsWide)
{
    DefaultTerrainWorld w;
    QMReplaceTerrainChunkMsg request = DefaultTerrainRequest(10, 10, 32);
    w.tool.iSendMessage(request);
    std::vector<std::string> expected = {"send 8 7012", "send 8 7001 100 10 10 zone 0"};
    // Heights and info alternate chunk by chunk; sending all the heights first and all the infos
    // after would fail this comparison.
    for (int i = 0; i < 100; ++i)
    {
        expected.push_back("send 8 7002 " + std::to_string(i));
        expected.push_back("send 8 7003 " + std::to_string(i));
    }
    EXPECT_EQ(w.LevelTraffic(), expected);
    // Ten chunks of 64 quads at 3.2 units make 2048 units, so the grid runs from -1024 to 1024 on
    // both axes.
    EXPECT_FLOAT_EQ(w.Chunk(0).minX, -1024.0f);
    EXPECT_FLOAT_EQ(w.Chunk(0).minZ, -1024.0f);
    EXPECT_FLOAT_EQ(w.Chunk(99).maxX, 1024.0f);
    EXPECT_FLOAT_EQ(w.Chunk(99).maxZ, 1024.0f);
    // Chunk 11 is column 1 and row 1 of the grid: vertex column 64 and vertex row 64.
    EXPECT_FLOAT_EQ(w.Chunk(11).minZ, 64 * 3.2f - 1024.0f);
    // 64 * 3.2 - 1024 = -819.2. The index is row * 10 + column, with columns running along z and
    // rows along x.
    EXPECT_FLOAT_EQ(w.Chunk(11).minX, 64 * 3.2f - 1024.0f);
    EXPECT_FLOAT_EQ(w.Chunk(1).minZ, 64 * 3.2f - 1024.0f) << "the next chunk is the next column along z";
    EXPECT_FLOAT_EQ(w.Chunk(1).minX, -1024.0f);
    ASSERT_EQ(w.infos.size(), 100u);
    // The infos arrive in index order, so entry 11 belongs to chunk 11.
    const LevelSetTerrainChunkInfoMsg& info = w.infos[11];
    EXPECT_EQ(info.colourMapSize, 32u);
    EXPECT_EQ(info.blendMapSize, 128u);
    std::vector<uint8_t> grey;
    std::vector<uint8_t> blend;
    // A new zone's colour map starts at mid grey, unlike the black one that replacing a colour map
    // by a blank one produces.
    for (int i = 0; i < 32 * 32; ++i)
        grey.insert(grey.end(), {127, 127, 127, 255});
    for (int i = 0; i < 128 * 128; ++i)
        blend.insert(blend.end(), {0, 0, 0, 255});
    EXPECT_EQ(w.Chunk(11).colourMap, grey);
    EXPECT_EQ(w.Chunk(11).blendMap, blend);
    EXPECT_EQ(w.Chunk(11).sceneMap, std::vector<uint8_t>(32 * 32, 0));
    EXPECT_EQ(w.Chunk(11).shadowMap, std::vector<uint8_t>(128 * 128, 0));
    EXPECT_EQ(w.Chunk(11).textureIndexMap, std::vector<uint8_t>(128 * 128 / 4, 0));
    // Each chunk gets a texturing of its own, with its blend and colour textures.
    EXPECT_EQ(w.asked.size(), 100u);
    EXPECT_THAT(w.MapSides(11), ::testing::ElementsAre(1, 1, 1, 0, 128, 32));
    const NiTexturingProperty::Map* colour = w.Chunk(11).texturing->GetShaderMap(5);
    ASSERT_NE(colour->GetTextureTransform(), nullptr);
    EXPECT_EQ(*colour->GetTextureTransform(), NiTextureTransform(1.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(w.Chunk(11).texturing->GetShaderMap(4)->GetTextureTransform(), nullptr);
    // If two chunks shared one property, setting a map on one of them would change the other as
    // well.
    EXPECT_NE(w.Chunk(11).texturing, w.Chunk(12).texturing);
    EXPECT_FALSE(w.tool.IsModified());
}

// The numbers come typed from the new-zone panel or the command: a grid or a chunk the terrain cannot hold is
// refused with a line before anything is cleared, and the loaded terrain stays; the largest sizes it holds
// are built.
TEST(TerrainDefaultTerrain, AGridOrSizesTheTerrainCannotHoldAreRefusedAndTheTerrainStays)
{
    const struct
    {
        const char* what;
        int32_t columns, rows;
        // Quads, one fewer than vertices. The limit falls between 255 * 257 = 65535 vertices,
        // which is built, and 257 * 257 = 66049, which is refused. For the grids, 40000 * 40000 =
        // 1.6 billion still fits 32 bits, so an overflow check alone would let it through; 200 *
        // 200 chunks need about 2.6 GB for their blend maps alone.
        uint32_t quadsAcross, quadsDown;
        float spacing;
        uint32_t colourSize, blendSize;
        bool refused;
    } cases[] = {
        {"100000 x 100000 chunks", 100000, 100000, 64, 64, 3.2f, 32, 128, true},
        {"40000 x 40000 chunks, a count that fits 32 bits", 40000, 40000, 64, 64, 3.2f, 32, 128, true},
        {"200 x 200 new-zone chunks, gigabytes of maps", 200, 200, 64, 64, 3.2f, 32, 128, true},
        {"no columns", 0, 10, 64, 64, 3.2f, 32, 128, true},
        {"negative rows", 10, -3, 64, 64, 3.2f, 32, 128, true},
        {"a chunk without quads", 1, 1, 0, 64, 3.2f, 32, 128, true},
        {"a chunk of 257 x 257 vertices", 1, 1, 256, 256, 3.2f, 32, 128, true},
        {"no spacing", 1, 1, 64, 64, 0.0f, 32, 128, true},
        {"a blend map of 100000", 1, 1, 64, 64, 3.2f, 32, 100000, true},
        {"a blend map of 100", 1, 1, 64, 64, 3.2f, 32, 100, true},
        {"a colour map of 100000", 1, 1, 64, 64, 3.2f, 100000, 128, true},
        {"255 x 257 vertices, the most a chunk holds", 1, 1, 254, 256, 3.2f, 32, 128, false},
        {"colour and blend maps of 1024", 1, 1, 64, 64, 3.2f, 1024, 1024, false},
    };
    KynLogCapture& log = KynLogCapture::Get();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DefaultTerrainWorld w;
        // A small terrain of four chunks is loaded first, so that a refusal has something to
        // preserve and a success something to replace.
        w.Load(2, 2);
        // The log is shared by all cases. Without clearing it, the line of an earlier refusal
        // would make an accepted case look refused.
        log.Clear();
        QMReplaceTerrainChunkMsg request = DefaultTerrainRequest(c.columns, c.rows, c.colourSize);
        request.heightField.samplesPerRow = c.quadsAcross;
        request.heightField.rows = c.quadsDown;
        request.heightField.spacing = c.spacing;
        request.chunkInfo.blendMapSize = c.blendSize;
        w.tool.iSendMessage(request);
        EXPECT_EQ(log.Contains(u"Refused a new terrain", 3), c.refused);
        if (c.refused)
        {
            // Not even the first message of the sequence may go out, since a refusal after it
            // would already have cost the user the loaded terrain.
            EXPECT_THAT(w.LevelTraffic(), ::testing::IsEmpty());
            // ASSERT stops here on a wrong count, before Chunk(3) is read below.
            ASSERT_EQ(w.terrain.GetChunkCount(), 4u);
            EXPECT_EQ(w.Chunk(3).samplesPerRow, 5u);
            EXPECT_EQ(w.Chunk(3).heights, std::vector<float>(25, 0.0f));
            EXPECT_EQ(w.Chunk(3).blendMapSize, 8u);
        }
        else
        {
            // The count drops from four to one: the new terrain takes the place of the old one and
            // is not added to it.
            ASSERT_EQ(w.terrain.GetChunkCount(), 1u);
            EXPECT_EQ(w.Chunk(0).samplesPerRow, c.quadsAcross + 1);
            EXPECT_EQ(w.Chunk(0).rows, c.quadsDown + 1);
            EXPECT_EQ(w.Chunk(0).colourMapSize, c.colourSize);
            EXPECT_EQ(w.Chunk(0).blendMapSize, c.blendSize);
        }
        EXPECT_FALSE(w.tool.IsModified());
    }
}
} // namespace
