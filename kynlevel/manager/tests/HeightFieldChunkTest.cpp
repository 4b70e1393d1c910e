#include "kynlevel/HeightFieldChunk.h"
#include "kynlevel/ScenePalette.h"

#include "TerrainTestSupport.h"

#include "client/GetCfgDataMsg.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelLoadTerrainChunkMsg.h"
#include "kynlevel/LevelMsg7129.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevel/LevelTerrainDirty.h"
#include "kynlevel/TerrainManager.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiTriShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>

namespace
{
float Flat(float, float)
{
    return 5.0f;
}

float Hills(float x, float z)
{
    return 3.0f * std::sin(0.7f * x) + 2.0f * std::cos(0.45f * z) + 0.1f * x * z;
}

// A terrain manager with its real chunk meshes between a recording render interface (15) and a
// configuration interface (0) that answers the mesh detail adjustment a case sets.
class HeightFieldChunkTest : public ::testing::Test
{
protected:
    HeightFieldChunkTest()
    {
        table.RegisterInterface(&render);
        table.RegisterInterface(&config);
        config.Answer<GetCfgDataMsg>(
            [this](GetCfgDataMsg& m)
            {
                if (adjustment != 0)
                {
                    m.cfgData.SetInt32(u"R_TERRAIN_MESH_DETAIL_ADJUSTMENT", adjustment);
                }
                return true;
            });
        terrain = std::make_unique<TerrainManager>(table);
    }
    ~HeightFieldChunkTest() override
    {
        terrain.reset();
        table.UnregisterInterface(&render);
        table.UnregisterInterface(&config);
    }

    HeightFieldChunk& Meshes() { return terrain->GetChunkMeshes(); }

    // across × down chunks of side × side samples, spacing apart, heights from the world function; every
    // chunk but those in withoutMaps gets shader 7 and 4 × 4 paint maps in dynamic textures (slots 4 and 5).
    void Build(uint32_t across, uint32_t down, uint32_t side = 5, float spacing = 1.0f,
               const std::function<float(float, float)>& height = Flat,
               std::vector<uint32_t> withoutMaps = {})
    {
        Init(across * down, across, down);
        for (uint32_t index = 0; index < across * down; ++index)
        {
            LevelSetHeightFieldChunkMsg field = GridField(index, across, side, spacing, height);
            terrain->SetHeightField_Chunk(field);
            if (std::find(withoutMaps.begin(), withoutMaps.end(), index) == withoutMaps.end())
            {
                LevelSetTerrainChunkInfoMsg info = PaintedInfo(index);
                terrain->SetTerrainChunkInfo(info);
            }
        }
    }

    void Init(uint32_t count, uint32_t across, uint32_t down)
    {
        LevelInitTerrainChunksMsg init = InitMessage(count, across, down);
        terrain->InitTerrainChunks(init);
    }

    void View(float x, float z) { terrain->SetViewerPosition(NiPoint3(x, 0.0f, z)); }

    // The render posts since the last call, as "+name" for 10009 and "-name" for 10020.
    std::vector<std::string> TakePosts()
    {
        std::vector<std::string> taken;
        for (const RecordingInterface::Post& post : render.posts)
        {
            EXPECT_FLOAT_EQ(post.priority, 1.0f);
            if (post.message->msgID == RenderAddObjectMsg::kID)
            {
                taken.push_back("+" + static_cast<RenderAddObjectMsg&>(*post.message).node->GetName());
            }
            else if (post.message->msgID == RenderRemoveObjectMsg::kID)
            {
                taken.push_back("-" + static_cast<RenderRemoveObjectMsg&>(*post.message).node->GetName());
            }
        }
        render.posts.clear();
        return taken;
    }
    static size_t CountOf(const std::vector<std::string>& posts, char kind)
    {
        return static_cast<size_t>(
            std::count_if(posts.begin(), posts.end(), [kind](const std::string& p) { return p[0] == kind; }));
    }

    static std::array<uint8_t, 4> TexelOf(const uint8_t* pixels, size_t texel)
    {
        return {pixels[texel * 4], pixels[texel * 4 + 1], pixels[texel * 4 + 2], pixels[texel * 4 + 3]};
    }
    const uint8_t* TexturePixels(uint32_t index, unsigned int slot)
    {
        const ChunkMesh* chunk = Meshes().GetChunkMesh(index);
        return static_cast<NiDynamicTexture*>(chunk->texturing->GetShaderMap(slot)->GetTexture())
            ->GetPixels();
    }

    KYNInterfaceTable table;
    RecordingInterface render{KYN_INTERFACE_RENDER};
    RecordingInterface config{KYN_INTERFACE_CONFIG};
    int32_t adjustment = 0;
    std::unique_ptr<TerrainManager> terrain;
};
} // namespace

TEST_F(HeightFieldChunkTest, TheWindowIsAtMostTenByTenAndStaysInsideTheGrid)
{
    Build(3, 2, 3);
    EXPECT_EQ(Meshes().GetWindowAcross(), 3);
    EXPECT_EQ(Meshes().GetWindowDown(), 2);
    Meshes().Run(0.0f);
    EXPECT_EQ(CountOf(TakePosts(), '+'), 6u);

    Build(25, 25, 3, 10.0f);
    EXPECT_EQ(Meshes().GetWindowAcross(), 10);
    EXPECT_EQ(Meshes().GetWindowDown(), 10);
    Meshes().Run(0.0f);
    EXPECT_EQ(CountOf(TakePosts(), '+'), 100u);
    // Far corner: column and row 24; the window ends at the grid's last chunk.
    View(490.0f, 490.0f);
    Meshes().Run(0.0f);
    EXPECT_EQ(Meshes().GetWindowColumn(), 15u);
    EXPECT_EQ(Meshes().GetWindowRow(), 15u);
    // Back through the middle to the first corner.
    View(250.0f, 250.0f);
    Meshes().Run(0.0f);
    EXPECT_EQ(Meshes().GetWindowColumn(), 7u);
    View(0.0f, 0.0f);
    Meshes().Run(0.0f);
    EXPECT_EQ(Meshes().GetWindowColumn(), 0u);
    EXPECT_EQ(Meshes().GetWindowRow(), 0u);
}

TEST_F(HeightFieldChunkTest, TheWindowFollowsOnlyAfterOneHundredUnitsAndRebuildsOnlyTheEnteringChunks)
{
    // Chunks 20 units wide along z: the viewer reaches new chunks well before 100 units.
    Build(25, 25, 3, 10.0f);
    terrain->SetEditorActive(true);
    Meshes().Run(0.0f);
    TakePosts();
    View(10.0f, 90.0f);
    Meshes().Run(0.0f);
    EXPECT_TRUE(TakePosts().empty());
    EXPECT_EQ(Meshes().GetWindowColumn(), 0u);

    // 100 units from the origin, in column 7: the window centres on it, two columns on.
    View(0.0f, 150.0f);
    Meshes().Run(0.0f);
    EXPECT_EQ(Meshes().GetWindowColumn(), 2u);
    const std::vector<std::string> posts = TakePosts();
    EXPECT_EQ(CountOf(posts, '-'), 20u);
    EXPECT_EQ(CountOf(posts, '+'), 20u);
    for (const std::string& post : posts)
    {
        const uint32_t index = static_cast<uint32_t>(std::stoul(post.substr(post.find("ID") + 2)));
        const uint32_t column = index % 25;
        EXPECT_TRUE(post[0] == '-' ? column < 2 : column >= 10 && column < 12) << post;
    }
}

TEST_F(HeightFieldChunkTest, LevelsFollowTheChebyshevDistanceAndTheDetailAdjustment)
{
    struct Case
    {
        int32_t adjustment;
        std::array<int32_t, 3> distances;
    };
    for (const Case& c : {Case{0, {3, 5, 7}}, Case{1, {2, 3, 4}}, Case{2, {3, 5, 7}}})
    {
        adjustment = c.adjustment;
        Build(10, 10, 3);
        for (int level = 1; level <= 3; ++level)
        {
            EXPECT_EQ(Meshes().GetLODDistance(level), c.distances[size_t(level - 1)]) << c.adjustment;
        }
    }
    // Distances 3, 5, 7 with the viewer in chunk 0: three away (in either direction) is level 1, seven
    // away 3.
    adjustment = 0;
    Build(10, 10, 3);
    Meshes().Run(0.0f);
    const auto level = [&](uint32_t row, uint32_t column)
    { return Meshes().GetChunkMesh(row * 10 + column)->lodLevel; };
    EXPECT_EQ(level(0, 2), 0);
    EXPECT_EQ(level(0, 3), 1);
    EXPECT_EQ(level(3, 1), 1);
    EXPECT_EQ(level(2, 5), 2);
    EXPECT_EQ(level(7, 0), 3);
    EXPECT_EQ(level(9, 9), 3);
    // Each coarser chunk on the boundary stitches towards its finer neighbour.
    EXPECT_EQ(Meshes().GetChunkMesh(3)->stitchSide, ChunkMesh::kStitchPreviousColumn);
    EXPECT_EQ(Meshes().GetChunkMesh(30)->stitchSide, ChunkMesh::kStitchPreviousRow);
    EXPECT_EQ(Meshes().GetChunkMesh(53)->stitchSide, ChunkMesh::kStitchPreviousRow);
    EXPECT_EQ(Meshes().GetChunkMesh(33)->stitchSide, ChunkMesh::kNoStitch);
}

TEST_F(HeightFieldChunkTest, TheFinestNeighbourChoosesTheStitchedVariant)
{
    struct Case
    {
        const char* name;
        int32_t level;
        std::array<int32_t, 4> neighbours;
        int32_t side;
        int variant;
    };
    const Case cases[] = {
        {"previous column 1, next row 0", 2, {1, -1, 2, 0}, ChunkMesh::kStitchNextRow, 9},
        {"equally fine: the first in order wins", 2, {3, 1, 1, 1}, ChunkMesh::kStitchNextColumn, 11},
        {"previous row", 1, {1, 2, 0, -1}, ChunkMesh::kStitchPreviousRow, 4},
        {"previous column", 3, {2, 3, 3, 3}, ChunkMesh::kStitchPreviousColumn, 14},
        {"no finer neighbour", 2, {2, 3, -1, 2}, ChunkMesh::kNoStitch, 2},
        {"level 0 never stitches", 0, {0, 0, 0, 0}, ChunkMesh::kNoStitch, 0},
    };
    for (const Case& c : cases)
    {
        ChunkMesh chunk;
        chunk.lodLevel = static_cast<uint8_t>(c.level);
        chunk.stitchSide = HeightFieldChunk::StitchSideFor(c.level, c.neighbours);
        EXPECT_EQ(chunk.stitchSide, c.side) << c.name;
        EXPECT_EQ(chunk.Variant(), c.variant) << c.name;
    }
}

TEST_F(HeightFieldChunkTest, ChunksWithoutAShaderNeverReachTheRenderer)
{
    Build(2, 2, 5, 1.0f, Flat, {1});
    Meshes().Run(0.0f);
    const std::vector<std::string> posts = TakePosts();
    EXPECT_EQ(posts, (std::vector<std::string>{"+Terrain_ID0_LOD0_Shader7", "+Terrain_ID2_LOD0_Shader7",
                                               "+Terrain_ID3_LOD0_Shader7"}));
    // Its mesh exists, but it keeps its dirty bits and is never handed over.
    EXPECT_NE(Meshes().GetChunkMesh(1)->geometry, nullptr);
    EXPECT_NE(Meshes().GetChunkMesh(1)->dirty, 0u);
    Meshes().SetLODDistances(3, 5, 7);
    Meshes().Run(0.0f);
    for (const std::string& post : TakePosts())
    {
        EXPECT_EQ(post.find("ID1_"), std::string::npos) << post;
    }
}

TEST_F(HeightFieldChunkTest, FullAndLevelOfDetailMeshesHaveTheirCountsAndTheChunkNodeItsPlacement)
{
    Build(2, 1, 5, 2.0f, Hills);
    Meshes().Run(0.0f);
    const ChunkMesh& full = *Meshes().GetChunkMesh(1);
    ASSERT_NE(full.geometry, nullptr);
    EXPECT_EQ(full.geometry->GetVertexCount(), 25);
    EXPECT_EQ(full.geometry->GetTriangleCount(), 32);
    // Vertex (r, c) lies at (r × spacing, height, c × spacing) with UV (c / 4, r / 4).
    EXPECT_EQ(full.geometry->GetVertices()[7], NiPoint3(2.0f, Hills(2.0f, 8.0f + 4.0f), 4.0f));
    EXPECT_EQ(full.geometry->GetTextures()[7], NiPoint2(0.5f, 0.25f));
    unsigned short a = 0;
    unsigned short b = 0;
    unsigned short c = 0;
    ASSERT_TRUE(full.geometry->GetTriangleIndices(1, a, b, c));
    EXPECT_EQ((std::array<int, 3>{a, b, c}), (std::array<int, 3>{5, 1, 6}));

    ASSERT_NE(full.node, nullptr);
    EXPECT_EQ(full.node->GetName(), "Terrain_ID1_LOD0_Shader7");
    const NiAVObject* shape = full.node->GetAt(0);
    ASSERT_NE(shape, nullptr);
    EXPECT_FLOAT_EQ(shape->GetScale(), 1.00001f);
    EXPECT_EQ(shape->GetTranslate(), NiPoint3(0.0f, 0.0f, 8.0f));
    const ShaderObjectData* record = ShaderObjectData::Get(full.node);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->GetExcludedInRestrictedMode());
    const std::vector<RenderAddObjectMsg*> adds = render.Posted<RenderAddObjectMsg>();
    ASSERT_EQ(adds.size(), 2u);
    EXPECT_EQ(adds[1]->shaderType, 7);
    EXPECT_EQ(adds[1]->mode, 1);
    EXPECT_FALSE(adds[1]->removeFirst);
    EXPECT_EQ(adds[1]->pickListType, 0);

    // With built tables the game draws the variant's own samples and list.
    TakePosts();
    terrain->RefreshLodTables(0);
    Meshes().SetLODDistances(0, 1, 2);
    Meshes().Run(0.0f);
    for (uint32_t index : {0u, 1u})
    {
        const ChunkMesh& chunk = *Meshes().GetChunkMesh(index);
        const TerrainLodTables& lod = terrain->GetChunk(index)->lod;
        const int variant = chunk.Variant();
        // Chunk 1 at level 2 stitches towards chunk 0 at level 1 in the previous column.
        EXPECT_EQ(variant, index == 0 ? 1 : 10);
        EXPECT_EQ(chunk.geometry->GetVertexCount(), lod.vertexCounts[size_t(variant)]);
        EXPECT_EQ(chunk.geometry->GetTriangleCount(), lod.indexCounts[size_t(variant)] / 3);
    }
}

// A chunk reloaded in a complete terrain is drawn where its new height field lies and with the tables that
// came with it (here none, so the full mesh), while the terrain's record keeps its old place and tables.
TEST_F(HeightFieldChunkTest, AReloadedChunkIsDrawnAtItsNewPlaceWithTheTablesItBrought)
{
    Build(2, 1, 5, 2.0f, Hills);
    terrain->RefreshLodTables(0);
    Meshes().SetLODDistances(0, 1, 2);
    Meshes().Run(0.0f);
    ASSERT_LT(Meshes().GetChunkMesh(1)->geometry->GetVertexCount(), 25);
    EXPECT_EQ(Meshes().GetLODTables(1), nullptr);

    LevelLoadTerrainChunkMsg reload;
    reload.heightField = GridField(1, 2, 5, 2.0f, Hills);
    reload.heightField.originX = 40.0f;
    reload.heightField.originZ = 24.0f;
    terrain->LoadTerrainChunk(reload);
    Meshes().Run(0.0f);

    const ChunkMesh& mesh = *Meshes().GetChunkMesh(1);
    EXPECT_EQ(mesh.originX, 40.0f);
    EXPECT_EQ(mesh.originZ, 24.0f);
    ASSERT_NE(mesh.node, nullptr);
    ASSERT_NE(mesh.node->GetAt(0), nullptr);
    EXPECT_EQ(mesh.node->GetAt(0)->GetTranslate(), NiPoint3(40.0f, 0.0f, 24.0f));
    ASSERT_NE(mesh.geometry, nullptr);
    EXPECT_EQ(mesh.geometry->GetVertexCount(), 25);
    ASSERT_NE(Meshes().GetLODTables(1), nullptr);
    EXPECT_TRUE(Meshes().GetLODTables(1)->vertexMasks.empty());

    const TerrainChunk& record = *terrain->GetChunk(1);
    EXPECT_EQ(record.originX, 0.0f);
    EXPECT_EQ(record.originZ, 8.0f);
    EXPECT_FALSE(record.lod.vertexMasks.empty());
}

TEST_F(HeightFieldChunkTest, AFlatChunkKeepsOnlyItsCornersBeforeTheIndexBuilder)
{
    const std::vector<NiPoint3> up(25, NiPoint3(0.0f, 1.0f, 0.0f));
    std::vector<uint16_t> masks(25, 0x1234);
    HeightFieldChunk::ComputeLODMaskBits(5, 5, up, masks);
    for (size_t s = 0; s < masks.size(); ++s)
    {
        const bool corner = s == 0 || s == 4 || s == 20 || s == 24;
        EXPECT_EQ(masks[s], corner ? 0xFFFF : 0) << s;
    }
    // A ridge along the middle row, its neighbours' normals meeting at 0.9: levels 0 and 1 keep it, and its
    // border samples belong to the stitched variants of their edge as well.
    std::vector<NiPoint3> ridge = up;
    for (uint32_t c = 0; c < 5; ++c)
    {
        ridge[5 + c] = NiPoint3(0.2236068f, 0.9746794f, 0.0f);
        ridge[15 + c] = NiPoint3(-0.2236068f, 0.9746794f, 0.0f);
    }
    HeightFieldChunk::ComputeLODMaskBits(5, 5, ridge, masks);
    EXPECT_EQ(masks[12], 0x00F3);
    EXPECT_EQ(masks[7], 0);
    // Column-0 edge (side 2): 0x00F3 of levels 0 and 1, plus bits 6 and 10.
    EXPECT_EQ(masks[10], 0x00F3 | 0x0040 | 0x0400);
    EXPECT_EQ(masks[14], 0x00F3 | 0x0080 | 0x0800);
}

TEST_F(HeightFieldChunkTest, BorderNormalsMatchOneUnsplitGridOnlyWithEqualSpacing)
{
    struct Case
    {
        const char* name;
        uint32_t across;
        uint32_t down;
    };
    for (const Case& c : {Case{"next column", 2, 1}, Case{"next row", 1, 2}})
    {
        Build(c.across, c.down, 5, 1.5f, Hills);
        std::vector<NiPoint3> split;
        for (uint32_t index = 0; index < 2; ++index)
        {
            for (uint32_t s = 0; s < 25; ++s)
            {
                split.push_back(Meshes().GetSampleNormal(index, s));
            }
        }
        // The same ground as one chunk of 9 samples along the split direction.
        Init(1, 1, 1);
        LevelSetHeightFieldChunkMsg whole = GridField(0, 1, 5, 1.5f, Hills);
        whole.samplesPerRow = c.across == 2 ? 9 : 5;
        whole.rows = c.down == 2 ? 9 : 5;
        whole.heights.clear();
        for (uint32_t r = 0; r < whole.rows; ++r)
        {
            for (uint32_t col = 0; col < whole.samplesPerRow; ++col)
            {
                whole.heights.push_back(Hills(1.5f * static_cast<float>(r), 1.5f * static_cast<float>(col)));
            }
        }
        terrain->SetHeightField_Chunk(whole);
        for (uint32_t i = 0; i < 5; ++i)
        {
            // Sample i of the shared border: the last line of chunk 0, the first of chunk 1, line 4 of the
            // whole.
            const uint32_t last = c.across == 2 ? i * 5 + 4 : 20 + i;
            const uint32_t first = c.across == 2 ? i * 5 : i;
            const uint32_t reference = c.across == 2 ? i * 9 + 4 : 20 + i;
            const NiPoint3 expected = Meshes().GetSampleNormal(0, reference);
            for (const NiPoint3& got : {split[last], split[25 + first]})
            {
                EXPECT_NEAR(got.x, expected.x, 1e-5f) << c.name << " " << i;
                EXPECT_NEAR(got.y, expected.y, 1e-5f) << c.name << " " << i;
                EXPECT_NEAR(got.z, expected.z, 1e-5f) << c.name << " " << i;
            }
        }
    }

    // Chunk 1 at another spacing: chunk 0's border falls back to its own samples, as a lone chunk does.
    Init(2, 2, 1);
    LevelSetHeightFieldChunkMsg second = GridField(1, 2, 5, 1.0f, Hills);
    second.originZ = 6.0f;
    const LevelSetHeightFieldChunkMsg firstCopy = GridField(0, 2, 5, 1.5f, Hills);
    LevelSetHeightFieldChunkMsg first = firstCopy;
    terrain->SetHeightField_Chunk(first);
    terrain->SetHeightField_Chunk(second);
    std::vector<NiPoint3> mixed;
    for (uint32_t s = 0; s < 25; ++s)
    {
        mixed.push_back(Meshes().GetSampleNormal(0, s));
    }
    Init(1, 1, 1);
    LevelSetHeightFieldChunkMsg alone = firstCopy;
    terrain->SetHeightField_Chunk(alone);
    for (uint32_t s = 0; s < 25; ++s)
    {
        EXPECT_EQ(mixed[s], Meshes().GetSampleNormal(0, s)) << s;
    }
}

TEST_F(HeightFieldChunkTest, AResubmittedChunkLeavesTheRendererBeforeItComesBack)
{
    Build(2, 1);
    Meshes().Run(0.0f);
    const NiNodePtr first = Meshes().GetChunkMesh(0)->node;
    TakePosts();
    Meshes().SetLODDistances(1, 2, 3);
    Meshes().Run(0.0f);
    std::vector<size_t> removes;
    std::vector<size_t> adds;
    for (size_t i = 0; i < render.posts.size(); ++i)
    {
        BaseMessage& message = *render.posts[i].message;
        if (message.msgID == RenderRemoveObjectMsg::kID &&
            static_cast<RenderRemoveObjectMsg&>(message).node == first)
        {
            removes.push_back(i);
        }
        if (message.msgID == RenderAddObjectMsg::kID &&
            static_cast<RenderAddObjectMsg&>(message).node == Meshes().GetChunkMesh(0)->node)
        {
            adds.push_back(i);
        }
    }
    ASSERT_EQ(removes.size(), 1u);
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_LT(removes[0], adds[0]);
    EXPECT_NE(Meshes().GetChunkMesh(0)->node, first);
    // Clearing the terrain takes every node out, the flair's with them.
    TakePosts();
    terrain->ClearTerrain();
    EXPECT_EQ(TakePosts(),
              (std::vector<std::string>{"-Terrain_ID0_LOD0_Shader7", "-Terrain_ID1_LOD1_Shader7", "-Flair"}));
}

TEST_F(HeightFieldChunkTest, EditorEditsLandInTheExistingMeshAndTextures)
{
    Build(2, 2, 5, 1.0f, Hills);
    terrain->RefreshLodTables(0);
    for (uint32_t index = 0; index < 4; ++index)
    {
        ASSERT_FALSE(terrain->GetChunk(index)->lod.vertexMasks.empty());
    }
    terrain->SetEditorActive(true);
    Meshes().Run(0.0f);
    const ChunkMesh& chunk = *Meshes().GetChunkMesh(0);
    const NiTriShapeData* geometry = chunk.geometry;
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->GetVertexCount(), 25);
    // The blend map arrived with the paint maps and was copied into slot 4, each blue-first texel as the
    // texture's red-first pixel.
    EXPECT_EQ(TexelOf(TexturePixels(0, 4), 2), (std::array<uint8_t, 4>{190, 191, 192, 189}));

    TerrainChunk& record = *terrain->GetChunk(0);
    record.heights[12] += 4.0f;
    // A strong red and a weak blue: swapped channels would show at once.
    const uint8_t blueGreenRedAlpha[] = {20, 60, 230, 255};
    std::copy(std::begin(blueGreenRedAlpha), std::end(blueGreenRedAlpha), record.colourMap.begin() + 8);
    std::copy(std::begin(blueGreenRedAlpha), std::end(blueGreenRedAlpha), record.blendMap.begin() + 8);
    LevelTerrainDirty edit;
    edit.x = 2.0f;
    edit.z = 2.0f;
    edit.radius = 0.5f;
    edit.heightsChanged = true;
    edit.colourMapChanged = true;
    edit.blendMapChanged = true;
    const NiPoint3 normalBefore = Meshes().GetSampleNormal(0, 13);
    terrain->ForceUpdateTerrain(edit);
    EXPECT_EQ(chunk.geometry, geometry);
    EXPECT_FLOAT_EQ(geometry->GetVertices()[12].y, record.heights[12]);
    EXPECT_EQ(geometry->GetNormals()[13], Meshes().GetSampleNormal(0, 13));
    EXPECT_NE(normalBefore, Meshes().GetSampleNormal(0, 13));
    EXPECT_EQ(TexelOf(TexturePixels(0, 5), 2), (std::array<uint8_t, 4>{230, 60, 20, 255}));
    EXPECT_EQ(TexelOf(TexturePixels(0, 4), 2), (std::array<uint8_t, 4>{230, 60, 20, 255}));
    // The texels around the edit are refilled in the same order as they were first filled.
    EXPECT_EQ(TexelOf(TexturePixels(0, 5), 3), (std::array<uint8_t, 4>{15, 14, 13, 16}));
    EXPECT_EQ(chunk.dirty & (ChunkMesh::kHeights | ChunkMesh::kColourMap | ChunkMesh::kBlendMap), 0u);

    // Every chunk's level-of-detail tables went stale with the heights, until they are built again.
    for (uint32_t index = 0; index < 4; ++index)
    {
        const TerrainLodTables& lod = terrain->GetChunk(index)->lod;
        EXPECT_TRUE(lod.vertexMasks.empty()) << index;
        EXPECT_EQ(lod.vertexCounts, (std::array<uint16_t, 16>{})) << index;
        EXPECT_EQ(lod.indexCounts, (std::array<uint16_t, 16>{})) << index;
    }
    terrain->RefreshLodTables(0);
    for (uint32_t index = 0; index < 4; ++index)
    {
        EXPECT_EQ(terrain->GetChunk(index)->lod.vertexMasks.size(), 25u) << index;
    }
}

TEST_F(HeightFieldChunkTest, ReplacedPaintMapsRefillTheBlendTextureAndLeaveTheColourTextureAsSent)
{
    Build(1, 1);
    terrain->SetEditorActive(true);
    Meshes().Run(0.0f);
    std::vector<std::array<uint8_t, 4>> colourBefore;
    for (size_t texel = 0; texel < 16; ++texel)
    {
        colourBefore.push_back(TexelOf(TexturePixels(0, 5), texel));
    }
    // The same textures, both maps new: every colour texel blue-first (10, 20, 30, 255), every blend texel
    // (40, 50, 60, 70). The colour texture stays as its sender made it.
    LevelMsg7129 replace;
    replace.chunkInfo = PaintedInfo(0);
    replace.chunkInfo.texturingProperty = Meshes().GetChunkMesh(0)->texturing;
    for (size_t texel = 0; texel < 16; ++texel)
    {
        std::copy_n(std::array<uint8_t, 4>{10, 20, 30, 255}.begin(), 4,
                    &replace.chunkInfo.colourMap[texel * 4]);
        std::copy_n(std::array<uint8_t, 4>{40, 50, 60, 70}.begin(), 4,
                    &replace.chunkInfo.blendMap[texel * 4]);
    }
    terrain->ReplaceTerrainChunkMaps(replace);
    for (size_t texel = 0; texel < 16; ++texel)
    {
        EXPECT_EQ(TexelOf(TexturePixels(0, 5), texel), colourBefore[texel]) << texel;
        EXPECT_NE(TexelOf(TexturePixels(0, 5), texel), (std::array<uint8_t, 4>{30, 20, 10, 255})) << texel;
        EXPECT_EQ(TexelOf(TexturePixels(0, 4), texel), (std::array<uint8_t, 4>{60, 50, 40, 70})) << texel;
    }
}

TEST_F(HeightFieldChunkTest, TheSceneOverlayPaintsThePaletteAndGivesTheColourMapBack)
{
    Build(1, 1);
    terrain->SetEditorActive(true);
    Meshes().Run(0.0f);
    terrain->ShowSceneOverlay(true);
    Meshes().Run(0.0f);
    // Scene s is entry s: draws a, b, c of the generator seeded 0 give (c, b, a) × 2^-32 × 0.5, shown red
    // first (red from a) as the scene list shows it. Scene 0: 69, 75, 91, the list's 0x8B97B6 at half
    // strength.
    std::mt19937 reference(0);
    const uint8_t* pixels = TexturePixels(0, 5);
    EXPECT_EQ(TexelOf(pixels, 0), (std::array<uint8_t, 4>{69, 75, 91, 255}));
    EXPECT_EQ(PackSceneColour(0), 9148342u);
    EXPECT_EQ(PackSceneColour(255), 0u);
    for (int entry = 0; entry < 15; ++entry)
    {
        const uint32_t a = reference();
        const uint32_t b = reference();
        const uint32_t c = reference();
        const double k = 2.3283064370807974e-10 * 0.5;
        EXPECT_EQ(pixels[entry * 4], static_cast<uint8_t>(static_cast<float>(a * k) * 255.0f)) << entry;
        EXPECT_EQ(pixels[entry * 4 + 1], static_cast<uint8_t>(static_cast<float>(b * k) * 255.0f)) << entry;
        EXPECT_EQ(pixels[entry * 4 + 2], static_cast<uint8_t>(static_cast<float>(c * k) * 255.0f)) << entry;
        const uint32_t packed = PackSceneColour(static_cast<uint8_t>(entry));
        EXPECT_EQ(packed >> 16, static_cast<uint8_t>(static_cast<float>(a * k) * 2.0f * 255.0f)) << entry;
        EXPECT_EQ(packed & 0xFF, static_cast<uint8_t>(static_cast<float>(c * k) * 2.0f * 255.0f)) << entry;
        EXPECT_EQ(pixels[entry * 4 + 3], 255) << entry;
    }
    // Texel 15 has no scene (255): black.
    EXPECT_EQ((std::array<uint8_t, 4>{pixels[60], pixels[61], pixels[62], pixels[63]}),
              (std::array<uint8_t, 4>{0, 0, 0, 255}));

    // Off again, the colour map's blue-first texels come back red first (the map's byte k holds k + 1).
    terrain->ShowSceneOverlay(false);
    Meshes().Run(0.0f);
    for (size_t texel = 0; texel < 16; ++texel)
    {
        const auto first = static_cast<uint8_t>(texel * 4 + 1);
        EXPECT_EQ(TexelOf(pixels, texel),
                  (std::array<uint8_t, 4>{static_cast<uint8_t>(first + 2), static_cast<uint8_t>(first + 1),
                                          first, static_cast<uint8_t>(first + 3)}))
            << texel;
    }
}

TEST_F(HeightFieldChunkTest, TheDebugExportAppendsOneGroupPerVariantWithRelativeFaces)
{
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kyn-chunk-export";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);

    Init(1, 1, 1);
    // Variant 0 keeps the four corners of a 3 × 3 chunk at (10, 20).
    LevelSetHeightFieldChunkMsg field =
        GridField(0, 1, 3, 4.0f, [](float x, float z) { return x + z / 100.0f; });
    field.originX = 10.0f;
    field.originZ = 20.0f;
    field.lod.vertexMasks = {1, 0, 1, 0, 0, 0, 1, 0, 1};
    field.lod.vertexCounts[0] = 4;
    field.lod.indexCounts[0] = 6;
    field.lod.indexLists[0] = {0, 1, 2, 2, 1, 3};
    terrain->SetHeightField_Chunk(field);
    // The game draws those four corners.
    LevelSetTerrainChunkInfoMsg info = PaintedInfo(0);
    terrain->SetTerrainChunkInfo(info);
    Meshes().Run(0.0f);
    EXPECT_EQ(Meshes().GetChunkMesh(0)->geometry->GetVertexCount(), 4);
    EXPECT_EQ(Meshes().GetChunkMesh(0)->geometry->GetTriangleCount(), 2);

    EXPECT_TRUE(Meshes().ExportChunkObj("../elsewhere/zone", 0, 0));
    EXPECT_TRUE(Meshes().ExportChunkObj("zone", 0, 0));
    EXPECT_FALSE(Meshes().ExportChunkObj("zone", 0, 16));
    EXPECT_FALSE(Meshes().ExportChunkObj("..", 0, 0));
    std::ifstream in("terrainDebug/zone_0_0.obj");
    std::stringstream text;
    text << in.rdbuf();
    const std::string group = "g CHUNK_0\n"
                              "v 20.000000 0.000000 10.000000\n"
                              "v 22.000000 0.080000 10.000000\n"
                              "v 20.000000 8.000000 12.000000\n"
                              "v 22.000000 8.080000 12.000000\n"
                              "f -4 -3 -2\n"
                              "f -2 -3 -1\n";
    EXPECT_EQ(text.str(), group + group);
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere"));

    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
}
