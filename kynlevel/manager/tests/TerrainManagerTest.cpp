/*
 * Drives a terrain built from hand-made chunk messages and checks its answers, the messages it
 * sends, and the order of its calls into meshes, flair and physics. The shared test class answers
 * physics and texture-table requests itself and records what physics was sent. Tests size the
 * chunk table first, then send height fields, then paint maps, and read the results through
 * queries, the event journal or the captured log. Expected numbers follow the generated data: a
 * height is 100 × chunk + 10 × sample along x + sample along z. The last tests go through the
 * level interface and compare chunk lookup with a plain scan.
 */
#include "LevelTestSupport.h"
#include "TerrainTestSupport.h"

#include "kyncamera/CameraMsg3088.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninput/InputMsg6010.h"
#include "kynlevel/LevelGetTerrainBoundsMsg.h"
#include "kynlevel/LevelLoadTerrainChunkMsg.h"
#include "kynlevel/LevelMsg7012.h"
#include "kynlevel/LevelMsg7060.h"
#include "kynlevel/LevelMsg7108.h"
#include "kynlevel/LevelMsg7129.h"
#include "kynlevel/LevelMsg7162.h"
#include "kynlevel/LevelTerrainDirty.h"
#include "kynlevel/TerrainLodIndexBuilder.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynphysics/PhysicsSetHeightFieldCountMsg.h"
#include "kynphysics/PhysicsSetHeightFieldMsg.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace
{
// What a 9004 carried at the moment it was sent.
struct HeightFieldSent
{
    uint32_t world = 99;
    uint32_t chunk = 0;
    // Kept only to compare its address with the chunk's own storage. The value behind it can
    // change after the send, so the first height is copied separately below.
    const float* heights = nullptr;
    float firstHeight = 0.0f;
    float originX = 0.0f;
    float originZ = 0.0f;
    // Samples run along z within a row and rows follow each other along x, so this is filled from
    // countZ and the row count from countX.
    uint32_t samplesPerRow = 0;
    uint32_t rows = 0;
    float spacing = 0.0f;
};

// The 2 × 2 grid of 5 × 5-sample chunks: 0 at (0, 0), 1 one column on along z at (0, 4), 2 one grid row on
// along x at (4, 0), all of spacing 1; 3 at (4, 4) of spacing 0.5 covers only [4, 6] × [4, 6], leaving a gap
// up to the terrain's corner (8, 8). Chunk 2 gets no paint maps; scene texel 5 of chunk 1 is 255.
class TerrainManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f.physics.Answer<PhysicsSetHeightFieldMsg>(
            [this](PhysicsSetHeightFieldMsg& m)
            {
                // A null height pointer is recorded as -1, a value the generated heights never
                // take, so it cannot be mistaken for chunk 0, whose first height is 0.
                sent.push_back({m.worldIndex, m.slot, m.heights, m.heights ? m.heights[0] : -1.0f, m.originX,
                                m.originZ, static_cast<uint32_t>(m.countZ), static_cast<uint32_t>(m.countX),
                                m.spacing});
                return true;
            });
        f.physics.Answer<PhysicsSetHeightFieldCountMsg>(
            [this](PhysicsSetHeightFieldCountMsg& m)
            {
                tableCounts.push_back(m.count);
                // Only world 0 is accepted, so a count sent for another world gets a failing
                // answer.
                return m.worldIndex == 0;
            });
        // Answers a row lookup with a pointer into surfaceRows. Map nodes stay put when others are
        // added, so the pointer holds as long as its entry exists. A wrong table, a wrong key
        // column or an unknown id gives a null row while the message still counts as answered,
        // which separates "no such row" from "nobody replied".
        f.objects.Answer<KYNMsg5001>(
            [this](KYNMsg5001& m)
            {
                const auto found = surfaceRows.find(m.key);
                m.row =
                    m.tableName == u"mapTextureResource" && m.keyColumn == u"id" && found != surfaceRows.end()
                        ? &found->second
                        : nullptr;
                return true;
            });
        // Surface type = 2 × id for the textures of chunks 0 and 1; chunk 3's have no row.
        for (int32_t id : {1, 2, 3, 4, 11, 12, 13, 14})
        {
            surfaceRows[id][u"mapTextureResource"][u"SurfaceType"].SetInt32(2 * id);
        }
        // Id 12 keeps its row but loses the column, a different case from an id with no row at
        // all. It is the second texture of chunk 1, which the query at (1, 5) selects, and the
        // expected surface there is the fallback 1.
        surfaceRows[12][u"mapTextureResource"].erase(u"SurfaceType");
    }

    // Sizes the table and so begins a new terrain; chunks installed earlier are gone afterwards.
    // The defaults give the 2 × 2 grid, where index = 2 × step along x + step along z.
    void Init(uint32_t count = 4, uint32_t across = 2, uint32_t down = 2)
    {
        auto init = InitMessage(count, across, down);
        f.terrain->InitTerrainChunks(init);
    }
    // Takes the message by value so that a temporary or a moved message can be passed on as an
    // lvalue. The copy dies on return, so whatever a test reads later is the terrain's own data.
    void Field(LevelSetHeightFieldChunkMsg field) { f.terrain->SetHeightField_Chunk(field); }
    void Info(LevelSetTerrainChunkInfoMsg info) { f.terrain->SetTerrainChunkInfo(info); }

    // Installs the four chunks described above the class, height fields before paint maps. The
    // terrain is complete after the fourth height field; the maps sent afterwards do not count
    // towards that.
    void BuildFixture()
    {
        Init();
        Field(FieldMessage(0, 0, 0, 1));
        auto one = FieldMessage(1, 0, 4, 1);
        // Texel 5 is row 1, column 1 of the 4 × 4 map, the texel under (1, 5), since chunk 1
        // starts at z = 4.
        one.sceneMap[5] = 255;
        Field(std::move(one));
        Field(FieldMessage(2, 4, 0, 1));
        // Five samples at spacing 0.5 make four steps, so the side is 4 × 0.5 = 2 instead of 4.
        Field(FieldMessage(3, 4, 4, 0.5f));
        Info(InfoMessage(0));
        Info(InfoMessage(1));
        Info(InfoMessage(3));
    }

    // Members are destroyed in reverse order, so f and its terrain outlive the three containers
    // that the handlers use. The terrain's destructor sends 9002, for which SetUp registers no
    // handler; sending 9003 or 9004 there would reach containers that are already gone.
    TerrainFixture f;
    std::vector<HeightFieldSent> sent;
    std::vector<uint32_t> tableCounts;
    std::map<int32_t, TMapTableColumns> surfaceRows;
};
} // namespace

// Queries depend on the whole table being filled, not on the queried chunk. Chunk 0 holds (1, 1)
// and has both heights and maps here, yet it answers like empty ground until chunk 3 arrives.
TEST_F(TerrainManagerTest, BeforeTheLastChunkEveryQueryAnswersNotFound)
{
    Init();
    for (int32_t index = 0; index < 3; ++index)
    {
        // Turns an index into a grid origin: 1 gives (0, 4) and 2 gives (4, 0), because index / 2
        // steps along x and index % 2 along z.
        Field(FieldMessage(index, 4.0f * static_cast<float>(index / 2), 4.0f * static_cast<float>(index % 2),
                           1));
        Info(InfoMessage(index));
    }
    ASSERT_FALSE(f.terrain->IsComplete());
    EXPECT_EQ(f.terrain->GetHeightAt(1, 1), 0.0f);
    EXPECT_EQ(f.terrain->GetNormalAt(1, 1), NiPoint3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(f.terrain->GetTerrainTextureSurfaceType(1, 1), 1);
    EXPECT_EQ(f.terrain->GetShadowValueAt(1, 1), 255);
    EXPECT_EQ(f.terrain->GetSceneIndexAt(1, 1), 255);
    // The chunk count itself, here 4, means "no chunk", so a caller has to compare the result with
    // the count before using it as an index.
    EXPECT_EQ(f.terrain->FindChunk(1, 1), 4u);
    LevelGetTerrainBoundsMsg bounds;
    f.terrain->GetTerrainBounds(bounds);
    EXPECT_EQ(bounds.chunksAcross, 0);
    EXPECT_EQ(bounds.chunksDown, 0);
    EXPECT_EQ(f.level.Count(7027), 0u);

    Field(FieldMessage(3, 4, 4, 1));
    EXPECT_TRUE(f.terrain->IsComplete());
    EXPECT_EQ(f.level.Count(7027), 1u);
    f.terrain->GetTerrainBounds(bounds);
    EXPECT_EQ(bounds.chunksAcross, 2);
    EXPECT_EQ(bounds.chunksDown, 2);
    EXPECT_EQ(bounds.minX, 0.0f);
    EXPECT_EQ(bounds.maxZ, 8.0f);
    // A chunk sent again after completion replaces the first without a second announcement.
    Field(FieldMessage(3, 4, 4, 1));
    EXPECT_EQ(f.level.Count(7027), 1u);
}

// Completion counts distinct chunks, not messages. A fourth message that repeats index 1 or misses
// the table leaves the count at 3 and nothing is announced.
TEST_F(TerrainManagerTest, ARepeatedOrOutOfRangeChunkKeepsTheTerrainIncomplete)
{
    struct Case
    {
        const char* name;
        int32_t lastIndex;
    };
    for (const Case& c : {Case{"repeated", 1}, Case{"past the table", 4}, Case{"negative", -1}})
    {
        SCOPED_TRACE(c.name);
        // The captured log is shared between passes, so without this a line from an earlier case
        // could satisfy the check below.
        KynLogCapture::Get().Clear();
        Init();
        for (int32_t index : {0, 1, 2})
        {
            Field(FieldMessage(index, 4.0f * static_cast<float>(index / 2),
                               4.0f * static_cast<float>(index % 2), 1));
        }
        Field(FieldMessage(c.lastIndex, 4, 4, 1));
        EXPECT_FALSE(f.terrain->IsComplete());
        EXPECT_EQ(f.terrain->GetChunksReceived(), 3u);
        EXPECT_EQ(f.level.Count(7027), 0u);
        // A repeat is a legitimate replacement and logs nothing; an index outside the table logs
        // "ignored" at level 2.
        EXPECT_EQ(KynLogCapture::Get().Contains(u"ignored", 2), c.lastIndex != 1);
    }
}

// Sizing a table over an existing one tears the old one down first. The meshes are cleared before
// anything else, then physics gets 9002 and only after that the new count in 9003. The other order
// would wipe the table just announced.
TEST_F(TerrainManagerTest, ASecondTableFreesTheFirstAndClearsPhysicsBeforeItsCount)
{
    Init();
    Field(FieldMessage(0, 0, 0, 1));
    f.events.clear();
    Init(1, 1, 1);
    EXPECT_EQ(f.InterfaceEvents(), (std::vector<std::string>{"iface4:9002", "iface4:9003"}));
    EXPECT_EQ(f.events.front(), "meshes Clear");
    EXPECT_EQ(f.terrain->GetChunkCount(), 1u);
    EXPECT_EQ(f.terrain->GetChunksReceived(), 0u);
    // The index was in use in the first table, so this shows that the new record starts empty and
    // does not inherit the old chunk.
    EXPECT_FALSE(f.terrain->GetChunk(0)->inUse);
}

// Each point is put to four queries that pick their cell differently. For (1.4, 2.6) the height
// rounds to sample (1, 3), giving 13, while the shadow truncates to texel (1, 2), giving 100 + 1 ×
// 4 + 2 = 106. At z = 4 the height stays with chunk 0 (10 + 4 = 14), but the scene comes from
// chunk 1 (16 + 4 = 20).
TEST_F(TerrainManagerTest, QueriesOnTheFixture)
{
    BuildFixture();
    ASSERT_TRUE(f.terrain->IsComplete());
    struct Case
    {
        const char* name;
        float x, z;
        float height;
        int32_t surface;
        int shadow;
        int scene;
    };
    // Heights take the nearest sample of the first chunk that holds the point; the surface and the shadow
    // truncate into that chunk's blend map; the scene map leaves the upper edge to the next chunk.
    const Case cases[] = {
        {"inside chunk 0", 1, 2, 12, 6, 106, 6},
        {"shared edge along z: lower index for heights, chunk 1 for scenes; slot 3 takes the fourth id", 1, 4,
         14, 8, 107, 20},
        {"shared edge along x", 4, 1, 41, 4, 113, 33},
        {"nearest sample, not interpolated", 1.4f, 2.6f, 13, 6, 106, 7},
        {"just outside the low x edge is clamped onto it", -0.5f, 2, 2, 6, 102, 2},
        {"just outside the high x edge is clamped onto it", 8.5f, 1, 241, 1, 255, 45},
        {"in the gap between chunks", 7, 7, 0, 1, 255, 255},
        {"a scene texel of 255, a texture row without SurfaceType", 1, 5, 111, 1, 125, 255},
        {"inside chunk 1", 1, 6, 112, 26, 126, 22},
        {"a chunk without paint maps", 5, 1, 211, 1, 255, 37},
        {"a texture without row answers 1", 5, 5, 322, 1, 170, 58},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.terrain->GetHeightAt(c.x, c.z), c.height);
        EXPECT_EQ(f.terrain->GetTerrainTextureSurfaceType(c.x, c.z), c.surface);
        EXPECT_EQ(f.terrain->GetShadowValueAt(c.x, c.z), c.shadow);
        EXPECT_EQ(f.terrain->GetSceneIndexAt(c.x, c.z), c.scene);
    }
    // Both start at 9, past any sample index of a 5 × 5 chunk, so an output that is not written
    // shows up.
    uint32_t xi = 9;
    uint32_t zi = 9;
    EXPECT_EQ(f.terrain->FindChunk(1.4f, 2.6f, &xi, &zi), 0u);
    EXPECT_EQ(xi, 1u);
    EXPECT_EQ(zi, 3u);
    // The normal comes from the chunk meshes, for the chunk and its nearest sample.
    EXPECT_EQ(f.terrain->GetNormalAt(1, 2), NiPoint3(0.0f, 7.0f, 0.0f));
    // The point lies in the gap beyond chunk 3, where there is no sample to ask the meshes about,
    // so the answer is the plain up vector.
    EXPECT_EQ(f.terrain->GetNormalAt(7, 7), NiPoint3(0.0f, 1.0f, 0.0f));
    // The editor's texel locators: the terrain's far corner lands on the last texel.
    EXPECT_EQ(f.terrain->FindBlendMapTexel(0, 8, xi, zi), 1u);
    EXPECT_EQ(xi, 0u);
    // z = 8 is four texels past chunk 1's origin at z = 4, one beyond the last column, and is
    // pulled back to 3.
    EXPECT_EQ(zi, 3u);
    EXPECT_EQ(f.terrain->FindColourMapTexel(0, 0, xi, zi), 0u);
    EXPECT_EQ(xi, 0u);
    EXPECT_EQ(zi, 0u);
}

// The square is given by centre and half side: (3.5, 3.5) with 1 spans 2.5 to 4.5 on both axes and
// so touches all four chunks, while (3, 3) with 0.5 ends at 3.5 and stays in chunk 0.
TEST_F(TerrainManagerTest, ChunksInASquareAndNeighboursAtTheGridEdges)
{
    BuildFixture();
    EXPECT_EQ(f.terrain->GetChunksInSquare(1, 1, 0), (std::vector<uint32_t>{0}));
    EXPECT_EQ(f.terrain->GetChunksInSquare(5, 1, 0), (std::vector<uint32_t>{2}));
    EXPECT_EQ(f.terrain->GetChunksInSquare(3, 3, 0.5f), (std::vector<uint32_t>{0}));
    EXPECT_EQ(f.terrain->GetChunksInSquare(3.5f, 3.5f, 1), (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(f.terrain->GetChunksInSquare(1, 1, 100), (std::vector<uint32_t>{0, 1, 2, 3}));
    // A centre in the gap beside chunk 3 is under no chunk (the value chunkCount), and the walk between the
    // chunks at the square's edges still lists chunks around the gap (chunk 3 beside it, 2 below, and 1).
    EXPECT_EQ(f.terrain->GetChunksInSquare(7, 5, 1.5f), (std::vector<uint32_t>{1, 2, 3}));

    struct Case
    {
        uint32_t index;
        bool right, down, downRight;
        uint32_t r, d, dr;
    };
    // Larger than any chunk index here, so it survives only if a failed lookup leaves its output
    // alone.
    constexpr uint32_t kUntouched = 77;
    // With two chunks per grid row, right is index + 1, down is index + 2 and down-right is index
    // + 3. Chunk 1 ends its row: without the edge check, right would name chunk 2, which starts
    // the next row.
    const Case cases[] = {
        {0, true, true, true, 1, 2, 3},
        {1, false, true, false, kUntouched, 3, kUntouched},
        {2, true, false, false, 3, kUntouched, kUntouched},
        {3, false, false, false, kUntouched, kUntouched, kUntouched},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        uint32_t r = kUntouched;
        uint32_t d = kUntouched;
        uint32_t dr = kUntouched;
        EXPECT_EQ(f.terrain->GetNeighbourChunkR(c.index, r), c.right);
        EXPECT_EQ(f.terrain->GetNeighbourChunkD(c.index, d), c.down);
        EXPECT_EQ(f.terrain->GetNeighbourChunkDR(c.index, dr), c.downRight);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(dr, c.dr);
    }
}

// Differs from the grid edge, where the output stays untouched. Here a neighbour exists in the
// table but has no heights yet, so its index is written and the answer is still false. Callers
// must go by the return value, not by whether the index changed.
TEST_F(TerrainManagerTest, ANeighbourWithoutHeightsIsNamedButAnsweredFalse)
{
    Init();
    Field(FieldMessage(0, 0, 0, 1));
    uint32_t neighbour = 0;
    EXPECT_FALSE(f.terrain->GetNeighbourChunkR(0, neighbour));
    EXPECT_EQ(neighbour, 1u);
}

TEST_F(TerrainManagerTest, HeightRangeAndBounds)
{
    float low = 0.0f;
    float high = 0.0f;
    f.terrain->GetHeightRange(low, high);
    // With no terrain the range comes back inverted, low above high. Any real height would narrow
    // it, and a caller can recognise an empty range by low > high.
    EXPECT_EQ(low, 500000.0f);
    EXPECT_EQ(high, -500000.0f);
    BuildFixture();
    f.terrain->GetHeightRange(low, high);
    EXPECT_EQ(low, 0.0f);
    // The last sample of chunk 3: 300 + 4 × 10 + 4. The minimum is chunk 0's first sample.
    EXPECT_EQ(high, 344.0f);
}

// Compares the complete journal, so an extra or reordered call fails too. After the chunk index,
// SetChunkDirty lists heights, colour, blend and scene overlay; flair has its own call and physics
// its own message. With allChunks the chunks are only marked, while a square also updates the
// meshes at once and then reads back the tables of all four chunks, not just the marked ones.
TEST_F(TerrainManagerTest, ForceUpdateTerrainFlagsAsRecordedCalls)
{
    BuildFixture();
    struct Case
    {
        const char* name;
        bool heights, colour, blend, flair, scene, physics, all;
        float x, z, radius;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"all chunks, heights and physics",
         true,
         false,
         false,
         false,
         false,
         true,
         true,
         0,
         0,
         0,
         {"iface8:7047", "meshes SetChunkDirty 0 1 0 0 0", "iface4:9004", "meshes SetChunkDirty 1 1 0 0 0",
          "iface4:9004", "meshes SetChunkDirty 2 1 0 0 0", "iface4:9004", "meshes SetChunkDirty 3 1 0 0 0",
          "iface4:9004"}},
        {"all chunks, colour, flair and scene overlay",
         false,
         true,
         false,
         true,
         true,
         false,
         true,
         0,
         0,
         0,
         {"iface8:7047", "meshes SetChunkDirty 0 0 1 0 1", "flair SetDirty 0",
          "meshes SetChunkDirty 1 0 1 0 1", "flair SetDirty 1", "meshes SetChunkDirty 2 0 1 0 1",
          "flair SetDirty 2", "meshes SetChunkDirty 3 0 1 0 1", "flair SetDirty 3"}},
        {"a square of one chunk, blend map and flair",
         false,
         false,
         true,
         true,
         false,
         false,
         false,
         1,
         1,
         0,
         {"iface8:7047", "meshes SetChunkDirty 0 0 0 1 0", "flair SetDirty 0", "meshes UpdateDirtyChunks",
          "meshes GetLODTables 0", "meshes GetLODTables 1", "meshes GetLODTables 2",
          "meshes GetLODTables 3"}},
        {"a square over two chunks, heights without physics",
         true,
         false,
         false,
         false,
         false,
         false,
         false,
         3.5f,
         1,
         1,
         {"iface8:7047", "meshes SetChunkDirty 0 1 0 0 0", "meshes SetChunkDirty 2 1 0 0 0",
          "meshes UpdateDirtyChunks", "meshes GetLODTables 0", "meshes GetLODTables 1",
          "meshes GetLODTables 2", "meshes GetLODTables 3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LevelTerrainDirty dirty;
        dirty.heightsChanged = c.heights;
        dirty.colourMapChanged = c.colour;
        dirty.blendMapChanged = c.blend;
        dirty.flairDirty = c.flair;
        dirty.sceneOverlayChanged = c.scene;
        dirty.physicsUpdate = c.physics;
        dirty.allChunks = c.all;
        dirty.x = c.x;
        dirty.z = c.z;
        dirty.radius = c.radius;
        // Building the fixture and the previous case both left entries, and the comparison below
        // is for exact equality.
        f.events.clear();
        f.terrain->ForceUpdateTerrain(dirty);
        EXPECT_EQ(f.events, c.calls);
    }
    // The blend flag copied chunk 0's blend alpha into its shadow map.
    EXPECT_EQ(f.terrain->GetShadowValueAt(1, 2), 206);
    // Only the one-chunk case set the blend flag, and its square lay in chunk 0, so chunk 1 keeps
    // its painted 100 + 20 + 6.
    EXPECT_EQ(f.terrain->GetShadowValueAt(1, 6), 126);
}

// The meshes offer new tables for chunk 2 only. The update has none of its change flags set by the
// test and still copies them into the chunk record, while chunk 1, for which nothing was rebuilt,
// stays without tables.
TEST_F(TerrainManagerTest, TablesTheMeshesRebuiltAreCopiedBack)
{
    BuildFixture();
    TerrainLodTables rebuilt;
    rebuilt.vertexMasks.assign(25, 0xFFFF);
    BuildLodIndexLists(5, 5, rebuilt);
    f.meshes->rebuilt[2] = rebuilt;
    LevelTerrainDirty dirty;
    dirty.x = 5;
    dirty.z = 1;
    f.terrain->ForceUpdateTerrain(dirty);
    EXPECT_EQ(f.terrain->GetChunk(2)->lod.indexLists[3], rebuilt.indexLists[3]);
    EXPECT_TRUE(f.terrain->GetChunk(1)->lod.vertexMasks.empty());
}

// The request is a chain in which each step needs the one before: cursor position, camera ray,
// physics cast. A failing step ends it, so physics is not asked when the camera gives no ray.
TEST_F(TerrainManagerTest, TheMouseRayGoesFromTheCursorThroughTheCameraToPhysics)
{
    BuildFixture();
    f.input.Answer<InputMsg6010>(
        [](InputMsg6010& m)
        {
            m.x = 100;
            m.y = 200;
            return true;
        });
    // Captured by reference, as is physicsHits, so each case changes the answers without
    // registering the handlers again.
    bool cameraHits = true;
    f.camera.Answer<CameraMsg3088>(
        [&](CameraMsg3088& m)
        {
            EXPECT_EQ(m.cameraIndex, -1);
            EXPECT_EQ(m.x, 100);
            EXPECT_EQ(m.y, 200);
            m.origin = NiPoint3(1.0f, 50.0f, 2.0f);
            m.direction = NiPoint3(0.0f, -1.0f, 0.0f);
            return cameraHits;
        });
    bool physicsHits = true;
    f.physics.Answer<PhysicsRaycastMsg>(
        [&](PhysicsRaycastMsg& m)
        {
            EXPECT_EQ(m.worldIndex, 0u);
            EXPECT_EQ(m.from, NiPoint3(1.0f, 50.0f, 2.0f));
            // The ray's end is its origin plus 4000 units along the direction: 50 - 4000 = -3950.
            EXPECT_EQ(m.to, NiPoint3(1.0f, -3950.0f, 2.0f));
            EXPECT_EQ(m.collisionInfo, 0x4000400u);
            m.hitPoint = NiPoint3(1.0f, 3.0f, 2.0f);
            return physicsHits;
        });
    struct Case
    {
        const char* name;
        bool camera, physics, hit;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"hit: the height is the terrain's", true, true, true, {"iface2:6010", "iface6:3088", "iface4:9012"}},
        {"the camera builds no ray", false, true, false, {"iface2:6010", "iface6:3088"}},
        {"physics hits nothing", true, false, false, {"iface2:6010", "iface6:3088", "iface4:9012"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cameraHits = c.camera;
        physicsHits = c.physics;
        f.events.clear();
        LevelMsg7060 ray;
        EXPECT_EQ(f.terrain->GetMouseRayCollision(ray, false), c.hit);
        EXPECT_EQ(f.InterfaceEvents(), c.sent);
        if (c.hit)
        {
            // Physics reported a hit at height 3, but the terrain puts its own height at (1, 2) in
            // its place, 10 + 2 = 12. Only x and z come from the hit.
            EXPECT_EQ(ray.point, NiPoint3(1.0f, 12.0f, 2.0f));
        }
    }
}

// Physics must learn the table size once and then receive one message per chunk, whose fields
// match the chunk record at that moment.
TEST_F(TerrainManagerTest, PhysicsGetsTheTableOnceAndEachChunkWithTheRecordsFieldsAtTheCall)
{
    BuildFixture();
    EXPECT_EQ(tableCounts, (std::vector<uint32_t>{4}));
    ASSERT_EQ(sent.size(), 4u);
    for (uint32_t index = 0; index < 4; ++index)
    {
        SCOPED_TRACE(index);
        const TerrainChunk& chunk = *f.terrain->GetChunk(index);
        EXPECT_EQ(sent[index].world, 0u);
        EXPECT_EQ(sent[index].chunk, index);
        // The same address, not just equal values: the message points into the chunk record's
        // vector and carries no copy of its own.
        EXPECT_EQ(sent[index].heights, chunk.heights.data());
        EXPECT_EQ(sent[index].firstHeight, 100.0f * static_cast<float>(index));
        EXPECT_EQ(sent[index].originX, chunk.originX);
        EXPECT_EQ(sent[index].originZ, chunk.originZ);
        EXPECT_EQ(sent[index].samplesPerRow, 5u);
        EXPECT_EQ(sent[index].rows, 5u);
        EXPECT_EQ(sent[index].spacing, chunk.spacing);
    }
    // An edit of the record reaches physics with the next update, and not before.
    f.terrain->GetChunk(1)->heights[0] = 42.0f;
    EXPECT_EQ(sent.size(), 4u);
    // Writing to the record directly tells nobody; this call is what passes the edit on.
    f.terrain->UpdatePhysicsHeightField(1);
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[4].chunk, 1u);
    EXPECT_EQ(sent[4].firstHeight, 42.0f);
    EXPECT_EQ(sent[4].originZ, 4.0f);

    f.events.clear();
    f.terrain->ClearTerrain();
    EXPECT_EQ(f.InterfaceEvents(), (std::vector<std::string>{"iface4:9002"}));
}

// The 9002 goes out unconditionally. The terrain has no table here and was cleared a moment
// before, yet destroying it sends the message again, and no count or height field goes with it.
TEST_F(TerrainManagerTest, ClearingSendsTheEmptyTableAlsoWithoutTerrainAndAtDestruction)
{
    f.terrain->ClearTerrain();
    EXPECT_EQ(f.InterfaceEvents(), (std::vector<std::string>{"iface4:9002"}));
    f.events.clear();
    f.terrain.reset();
    EXPECT_EQ(f.InterfaceEvents(), (std::vector<std::string>{"iface4:9002"}));
    EXPECT_EQ(f.physics.Count(9003), 0u);
    EXPECT_EQ(f.physics.Count(9004), 0u);
}

// A reload swaps the samples, spacing and scene map of an installed chunk but keeps its place in
// the grid, then informs physics, meshes and flair in that order. It does not add to the received
// count.
TEST_F(TerrainManagerTest, ReloadingAChunkReplacesItsHeightsAndPhysicsOnly)
{
    BuildFixture();
    TerrainLodTables tables;
    tables.vertexMasks.assign(25, 0xFFFF);
    BuildLodIndexLists(5, 5, tables);
    auto withTables = FieldMessage(1, 0, 4, 1);
    withTables.lod = tables;
    Field(std::move(withTables));
    // Makes sure there are tables to lose; otherwise the check after the reload would pass without
    // proving anything.
    ASSERT_FALSE(f.terrain->GetChunk(1)->lod.vertexMasks.empty());
    f.events.clear();
    sent.clear();

    LevelLoadTerrainChunkMsg reload;
    // Three samples at spacing 2 cover 2 × 2 = 4 units, the same side as before. The origin (50,
    // 50) is deliberately far off, to show that it is not taken over.
    reload.heightField = FieldMessage(1, 50, 50, 2, 3);
    reload.heightField.sceneMap.assign(16, 9);
    f.terrain->LoadTerrainChunk(reload);
    const TerrainChunk& chunk = *f.terrain->GetChunk(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].samplesPerRow, 3u);
    EXPECT_EQ(sent[0].spacing, 2.0f);
    EXPECT_EQ(chunk.heights.size(), 9u);
    EXPECT_EQ(chunk.sceneMap[0], 9);
    // The origin and bounds stay; the tables made for 5 × 5 samples cannot serve 3 × 3 ones.
    EXPECT_EQ(chunk.originX, 0.0f);
    // Still 4 + 4 from the first installation; an origin of 50 would have moved it to 54.
    EXPECT_EQ(chunk.maxZ, 8.0f);
    EXPECT_TRUE(chunk.lod.vertexMasks.empty());
    EXPECT_EQ(f.events, (std::vector<std::string>{"iface4:9004", "meshes LoadChunkHeightField 1",
                                                  "flair ReloadChunk 1"}));
    EXPECT_EQ(f.terrain->GetChunksReceived(), 4u);

    LevelMsg7129 repaint;
    repaint.chunkInfo = InfoMessage(1);
    repaint.chunkInfo.shadowMap.assign(16, 3);
    f.terrain->ReplaceTerrainChunkMaps(repaint);
    EXPECT_EQ(f.terrain->GetChunk(1)->shadowMap[0], 3);
}

namespace
{
// One way to break a field message that is otherwise valid, so that a refusal can be traced to
// that single defect.
struct RefusedField
{
    const char* name;
    std::function<void(LevelSetHeightFieldChunkMsg&)> spoil;
};

const std::vector<RefusedField>& RefusedFields()
{
    // NaN has its own entry because it compares false with everything: a test for spacing <= 0
    // would let it through. The height and scene map entries are short by a single element, 24 of
    // 25 and 15 of 16.
    static const std::vector<RefusedField> cases = {
        {"no heights", [](LevelSetHeightFieldChunkMsg& m) { m.heights.clear(); }},
        {"one sample per row", [](LevelSetHeightFieldChunkMsg& m) { m.samplesPerRow = 1; }},
        {"one row", [](LevelSetHeightFieldChunkMsg& m) { m.rows = 1; }},
        {"spacing 0", [](LevelSetHeightFieldChunkMsg& m) { m.spacing = 0.0f; }},
        {"negative spacing", [](LevelSetHeightFieldChunkMsg& m) { m.spacing = -1.0f; }},
        {"spacing not a number", [](LevelSetHeightFieldChunkMsg& m) { m.spacing = std::nanf(""); }},
        {"more than 65535 samples",
         [](LevelSetHeightFieldChunkMsg& m)
         {
             // 256 × 256 = 65536 is one sample over the limit. The heights are supplied in full,
             // so the size alone is the reason for refusal and not missing data.
             m.samplesPerRow = 256;
             m.rows = 256;
             m.heights.assign(65536, 0.0f);
         }},
        {"fewer heights than samples", [](LevelSetHeightFieldChunkMsg& m) { m.heights.pop_back(); }},
        {"a scene map shorter than its side", [](LevelSetHeightFieldChunkMsg& m) { m.sceneMap.resize(15); }},
    };
    return cases;
}
} // namespace

// Validation has to come before any change. A refused first message leaves the chunk unused and
// physics uninformed, and it does not block the valid one that follows; a refused reload leaves
// the installed samples in place.
TEST_F(TerrainManagerTest, AHeightFieldThatDoesNotHoldTogetherIsRefused)
{
    for (const RefusedField& c : RefusedFields())
    {
        SCOPED_TRACE(c.name);
        KynLogCapture::Get().Clear();
        Init(1, 1, 1);
        sent.clear();
        auto field = FieldMessage(0, 0, 0, 1);
        c.spoil(field);
        Field(std::move(field));
        EXPECT_FALSE(f.terrain->GetChunk(0)->inUse);
        EXPECT_FALSE(f.terrain->IsComplete());
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(KynLogCapture::Get().Contains(u"refused", 2));

        // The same spoilt field as a reload leaves the installed chunk as it was.
        Field(FieldMessage(0, 0, 0, 1));
        LevelLoadTerrainChunkMsg reload;
        reload.heightField = FieldMessage(0, 0, 0, 1);
        c.spoil(reload.heightField);
        f.terrain->LoadTerrainChunk(reload);
        EXPECT_EQ(f.terrain->GetChunk(0)->heights.size(), 25u);
        // The one message is from the valid installation between the two spoilt ones.
        EXPECT_EQ(sent.size(), 1u);
    }
}

// Five entry points take a chunk index, and each has to reject a bad one by itself, with one log
// line and no other effect.
TEST_F(TerrainManagerTest, MessagesWithoutTableOrWithAnIndexPastItAreIgnored)
{
    struct Case
    {
        const char* name;
        bool table;
        int32_t index;
    };
    for (const Case& c : {Case{"no table", false, 0}, Case{"index past the table", true, 1},
                          Case{"negative index", true, -3}})
    {
        SCOPED_TRACE(c.name);
        KynLogCapture::Get().Clear();
        f.terrain->ClearTerrain();
        if (c.table)
        {
            Init(1, 1, 1);
            Field(FieldMessage(0, 0, 0, 1));
        }
        sent.clear();
        Field(FieldMessage(c.index, 0, 0, 1));
        Info(InfoMessage(c.index));
        LevelLoadTerrainChunkMsg reload;
        reload.heightField = FieldMessage(c.index, 0, 0, 1);
        f.terrain->LoadTerrainChunk(reload);
        LevelMsg7129 repaint;
        repaint.chunkInfo = InfoMessage(c.index);
        f.terrain->ReplaceTerrainChunkMaps(repaint);
        // The cast turns -3 into 4294967293, so for an unsigned parameter a negative index becomes
        // one far past the table.
        f.terrain->UpdatePhysicsHeightField(static_cast<uint32_t>(c.index));
        EXPECT_TRUE(sent.empty());
        size_t ignored = 0;
        for (const auto& [level, text] : KynLogCapture::Get().lines)
        {
            // The conditional binds more loosely than &&, so a line counts only if it has both the
            // level and the word.
            ignored += level == 2 && text.find(u"ignored") != std::u16string::npos ? 1 : 0;
        }
        EXPECT_EQ(ignored, 5u);
        if (c.table)
        {
            EXPECT_TRUE(f.terrain->IsComplete());
            // The chunk never had paint maps, so an empty shadow map shows that the misdirected
            // maps did not land in chunk 0.
            EXPECT_EQ(f.terrain->GetChunk(0)->shadowMap.size(), 0u);
        }
    }
}

// A paint message is taken whole or not at all: a short colour map also keeps the sound shadow map
// out. The lengths are one element below 16, 64, 16 and 4. In the last case the maps are intact,
// but a side of 5 needs 25 texels where there are 16.
TEST_F(TerrainManagerTest, PaintMapsShorterThanTheirSideAreRefused)
{
    Init(1, 1, 1);
    Field(FieldMessage(0, 0, 0, 1));
    const std::vector<std::pair<const char*, std::function<void(LevelSetTerrainChunkInfoMsg&)>>> cases = {
        {"colour map", [](LevelSetTerrainChunkInfoMsg& m) { m.colourMap.resize(15); }},
        {"blend map", [](LevelSetTerrainChunkInfoMsg& m) { m.blendMap.resize(63); }},
        {"shadow map", [](LevelSetTerrainChunkInfoMsg& m) { m.shadowMap.resize(15); }},
        {"texture-index map", [](LevelSetTerrainChunkInfoMsg& m) { m.textureIndexMap.resize(3); }},
        {"a side past the maps", [](LevelSetTerrainChunkInfoMsg& m) { m.blendMapSize = 5; }},
    };
    for (const auto& [name, spoil] : cases)
    {
        SCOPED_TRACE(name);
        KynLogCapture::Get().Clear();
        auto info = InfoMessage(0);
        spoil(info);
        Info(std::move(info));
        EXPECT_TRUE(f.terrain->GetChunk(0)->shadowMap.empty());
        EXPECT_TRUE(KynLogCapture::Get().Contains(u"refused", 2));
    }
    // Maps left out are no fault: the chunk answers as one without them.
    auto partial = InfoMessage(0);
    partial.shadowMap.clear();
    Info(std::move(partial));
    EXPECT_EQ(f.terrain->GetShadowValueAt(1, 1), 255);
    // The blend and texture-index maps did arrive, so the surface still works without a shadow
    // map: (1, 1) selects the second texture, id 2, whose surface type is 4.
    EXPECT_EQ(f.terrain->GetTerrainTextureSurfaceType(1, 1), 2 * 2);
}

// Bad tables cost the chunk only its tables. The heights are installed as usual, and the tables
// are emptied at every level even when a single level was wrong, so no mixed set remains.
TEST_F(TerrainManagerTest, StoredLevelOfDetailTablesThatDoNotHoldTogetherAreDropped)
{
    TerrainLodTables good;
    good.vertexMasks.assign(25, 0);
    BuildLodIndexLists(5, 5, good);
    // Each entry breaks one relation between masks, counts and lists. The lists hold triangles,
    // which is why a count has to be a multiple of 3.
    const std::vector<std::pair<const char*, std::function<void(TerrainLodTables&)>>> cases = {
        {"a vertex count not the masks' bit count", [](TerrainLodTables& t) { ++t.vertexCounts[2]; }},
        {"an index count not a multiple of 3", [](TerrainLodTables& t) { --t.indexCounts[0]; }},
        {"an index past the level's samples", [](TerrainLodTables& t) { t.indexLists[5][1] = 4; }},
        {"a list shorter than its count", [](TerrainLodTables& t) { t.indexLists[7].resize(3); }},
        {"masks for another grid", [](TerrainLodTables& t) { t.vertexMasks.resize(24); }},
        {"lists without masks", [](TerrainLodTables& t) { t.vertexMasks.clear(); }},
    };
    for (const auto& [name, spoil] : cases)
    {
        SCOPED_TRACE(name);
        KynLogCapture::Get().Clear();
        Init(1, 1, 1);
        auto field = FieldMessage(0, 0, 0, 1);
        field.lod = good;
        spoil(field.lod);
        Field(std::move(field));
        const TerrainChunk& chunk = *f.terrain->GetChunk(0);
        EXPECT_TRUE(chunk.inUse);
        EXPECT_TRUE(chunk.lod.vertexMasks.empty());
        for (int level = 0; level < TerrainLodTables::kLevels; ++level)
        {
            EXPECT_TRUE(chunk.lod.indexLists[level].empty());
            EXPECT_EQ(chunk.lod.indexCounts[level], 0);
        }
        // Exactly one line for the whole installation: the drop is reported once, not once per
        // level.
        EXPECT_EQ(KynLogCapture::Get().lines.size(), 1u);
    }
    // The counterpart to the cases above: the same tables left unspoilt are kept, so the drops
    // were caused by the defects.
    Init(1, 1, 1);
    auto field = FieldMessage(0, 0, 0, 1);
    field.lod = good;
    Field(std::move(field));
    EXPECT_EQ(f.terrain->GetChunk(0)->lod.indexLists[0], good.indexLists[0]);
}

// Pins the complete call order for one chunk. Physics and the meshes get the height field before
// the level of detail is built, and readiness is set before 7027 goes out, so a listener finds the
// meshes ready. The paint maps come after the announcement. The viewer at x = 1, z = 3 arrives as
// chunk 0 with 3 before 1, the z sample first.
TEST_F(TerrainManagerTest, AssemblyReachesTheMeshesAndTheFlairInOrder)
{
    Init(1, 1, 1);
    Field(FieldMessage(0, 0, 0, 1));
    Info(InfoMessage(0));
    NiPoint3 viewer(1.0f, 5.0f, 3.0f);
    f.terrain->SetViewerPosition(viewer);
    f.terrain->SetEditorActive(true);
    f.terrain->Run();
    EXPECT_EQ(f.events, (std::vector<std::string>{
                            "iface4:9003", "meshes Init 1 1 1 10 10", "flair Init 1", "iface4:9004",
                            "meshes SetChunkHeightField 0", "flair SetChunk 0", "meshes BuildLODData 0",
                            "meshes SetReady 1", "flair SetActive 1", "iface8:7027", "meshes SetChunkMaps 0",
                            "meshes SetViewerPosition 0 3 1", "flair SetViewerPosition 0",
                            "meshes SetLODMode 0", "meshes Run", "flair Run"}));
}

// Samples are written with z running fastest, and each cell gives two triangles. OBJ vertex
// numbers start at 1 and run on through the whole file, so the faces of chunk 1 are offset by the
// four vertices of chunk 0 and begin at 5.
TEST_F(TerrainManagerTest, ExportObjWritesEachChunksSamplesAndFaces)
{
    Init(2, 2, 1);
    Field(FieldMessage(0, 0, 0, 2, 2));
    Field(FieldMessage(1, 0, 2, 2, 2));
    const std::filesystem::path base = std::filesystem::temp_directory_path() / "terrain_export_test";
    ASSERT_TRUE(f.terrain->ExportObj(base.string()));
    std::ifstream in(base.string() + ".obj");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "g CHUNK_0\n"
                          "v 0.000000 0.000000 0.000000\n"
                          "v 0.000000 1.000000 2.000000\n"
                          "v 2.000000 10.000000 0.000000\n"
                          "v 2.000000 11.000000 2.000000\n"
                          "f 1 2 3\n"
                          "f 2 4 3\n"
                          "g CHUNK_1\n"
                          "v 0.000000 100.000000 2.000000\n"
                          "v 0.000000 101.000000 4.000000\n"
                          "v 2.000000 110.000000 2.000000\n"
                          "v 2.000000 111.000000 4.000000\n"
                          "f 5 6 7\n"
                          "f 6 8 7\n");
    std::filesystem::remove(base.string() + ".obj");
    // A folder that does not exist makes the export return false, so callers can tell a failed
    // write.
    EXPECT_FALSE(
        f.terrain->ExportObj((std::filesystem::temp_directory_path() / "no_such_folder" / "x").string()));
}

// Uses the level fixture in place of the bare terrain, to show that the level manager passes the
// loader's messages and the queries on to the terrain it owns.
TEST(TerrainThroughTheLevelInterfaceTest, TheLoadersMessagesBuildTheTerrainThatAnswersTheQueries)
{
    LevelFixture fixture;
    auto init = InitMessage(1, 1, 1);
    EXPECT_TRUE(fixture.Send(init));
    auto field = FieldMessage(0, 0, 0, 1);
    EXPECT_TRUE(fixture.Send(field));
    auto info = InfoMessage(0);
    EXPECT_TRUE(fixture.Send(info));
    EXPECT_TRUE(fixture.Manager().GetTerrain().IsComplete());
    // The level manager heard 7027 from its terrain and told the paths the terrain tool is off.
    EXPECT_TRUE(std::find(fixture.journal.begin(), fixture.journal.end(), "send 8 7027") !=
                fixture.journal.end());
    EXPECT_TRUE(std::find(fixture.journal.begin(), fixture.journal.end(), "send 8 7211") !=
                fixture.journal.end());

    LevelMsg7108 height;
    height.x = 2;
    height.z = 3;
    EXPECT_TRUE(fixture.Send(height));
    EXPECT_EQ(height.height, 23.0f);
    LevelGetTerrainBoundsMsg bounds;
    bounds.giveHeightRange = true;
    EXPECT_TRUE(fixture.Send(bounds));
    EXPECT_EQ(bounds.maxX, 4.0f);
    // The last of the 25 samples, 4 × 10 + 4. The range was requested through giveHeightRange
    // above.
    EXPECT_EQ(bounds.maxHeight, 44.0f);
    EXPECT_EQ(bounds.chunksAcross, 1);
    LevelMsg7162 scene;
    scene.position = NiPoint3(1.0f, 0.0f, 2.0f);
    EXPECT_TRUE(fixture.Send(scene));
    EXPECT_EQ(scene.sceneID, 6u);
    LevelMsg7012 clear;
    EXPECT_TRUE(fixture.Send(clear));
    EXPECT_FALSE(fixture.Manager().GetTerrain().IsComplete());
    EXPECT_TRUE(fixture.Send(height));
    // The message object is reused and still held 23, so the terrain must have written the 0. A
    // height query counts as handled even when there is no terrain.
    EXPECT_EQ(height.height, 0.0f);
}

TEST_F(TerrainManagerTest, ShadowMapsFollowTheBlendAlphaAndTheEditorsSwitchesReachTheMeshesAndFlair)
{
    BuildFixture();
    f.events.clear();
    f.terrain->RefreshAllShadowMaps();
    // Every chunk with both maps takes its blend alpha; chunk 2 has neither and still answers 255.
    EXPECT_EQ(f.terrain->GetShadowValueAt(1, 2), 206);
    // Chunk 1's own texel 6, 200 + 6, where it answered 126 before the refresh. Both refreshed
    // chunks give the same alpha because it depends on the texel and not on the chunk.
    EXPECT_EQ(f.terrain->GetShadowValueAt(1, 6), 206);
    EXPECT_EQ(f.terrain->GetShadowValueAt(5, 1), 255);
    EXPECT_EQ(f.events, (std::vector<std::string>{"flair UpdateFlairToShadow"}));

    f.events.clear();
    f.terrain->RefreshLodTables(1);
    f.terrain->RefreshLodTables(9);
    f.terrain->SetEditorActive(false);
    f.terrain->ShowSceneOverlay(true);
    f.terrain->SetLODDistances(1, 2, 3);
    // Building comes before reading the tables back. Index 9 is past the table and leaves no
    // trace, and the overlay and distance calls add no entries to the journal. Leaving the editor
    // sets LOD mode 1, the reverse of entering it.
    EXPECT_EQ(f.events, (std::vector<std::string>{"meshes BuildLODData 1", "meshes GetLODTables 1",
                                                  "meshes SetLODMode 1"}));
}

// Chunk 1 lies inside the table but has no heights, and 5 and 7 lie outside it; the calls on them
// must do nothing. For chunk 0 one mask per sample is allocated, 5 × 5 = 25.
TEST_F(TerrainManagerTest, LevelOfDetailTablesAreAllocatedAndFreedOnlyForChunksInUse)
{
    Init(2, 2, 1);
    Field(FieldMessage(0, 0, 0, 1));
    f.terrain->AllocateLodVertexMasks(0);
    f.terrain->AllocateLodVertexMasks(1);
    f.terrain->AllocateLodVertexMasks(5);
    EXPECT_EQ(f.terrain->GetChunk(0)->lod.vertexMasks.size(), 25u);
    EXPECT_TRUE(f.terrain->GetChunk(1)->lod.vertexMasks.empty());
    f.terrain->FreeChunkLodTables(0);
    f.terrain->FreeChunkLodTables(5);
    EXPECT_TRUE(f.terrain->GetChunk(0)->lod.vertexMasks.empty());
    f.terrain->FreeChunk(0);
    f.terrain->FreeChunk(7);
    EXPECT_FALSE(f.terrain->GetChunk(0)->inUse);
    EXPECT_TRUE(f.terrain->GetChunk(0)->heights.empty());
}

// The scan is the definition of the right answer: the lowest index whose bounds hold the clamped
// point, or the chunk count if none does. Any faster lookup has to agree with it, above all where
// chunks overlap or share an edge.
TEST_F(TerrainManagerTest, FindChunkAnswersAsAScanOfEveryChunkInIndexOrderOnRandomPoints)
{
    // Chunks of mixed spacing and size, overlapping, with gaps and shared edges, on grids of several shapes.
    struct Grid
    {
        uint32_t across;
        uint32_t down;
    };
    // The fixed seed makes a run repeatable, so a failing point comes up again.
    std::mt19937 random(11);
    for (const Grid grid : {Grid{1, 1}, Grid{3, 2}, Grid{7, 5}, Grid{20, 1}})
    {
        SCOPED_TRACE(std::to_string(grid.across) + " x " + std::to_string(grid.down));
        const uint32_t count = grid.across * grid.down;
        Init(count, grid.across, grid.down);
        std::uniform_int_distribution<int> spacing(1, 6);
        for (uint32_t index = 0; index < count; ++index)
        {
            // Steps from 0.25 to 1.5 give sides from 1 to 6 on a grid with pitch 4: below 4 leaves
            // gaps, 4 makes shared edges, and more overlaps the neighbours.
            const float step = static_cast<float>(spacing(random)) * 0.25f;
            Field(FieldMessage(static_cast<int32_t>(index), 4.0f * static_cast<float>(index / grid.across),
                               4.0f * static_cast<float>(index % grid.across), step));
        }
        // A chunk sent again after completion moves.
        Field(FieldMessage(static_cast<int32_t>(count / 2), -3.0f, 1.5f, 1));
        ASSERT_TRUE(f.terrain->IsComplete());
        LevelGetTerrainBoundsMsg bounds;
        f.terrain->GetTerrainBounds(bounds);
        // Points reach 2 units beyond the bounds on both sides, so clamping to the terrain is
        // tested as well.
        std::uniform_real_distribution<float> alongX(bounds.minX - 2.0f, bounds.maxX + 2.0f);
        std::uniform_real_distribution<float> alongZ(bounds.minZ - 2.0f, bounds.maxZ + 2.0f);
        for (int probe = 0; probe < 4000; ++probe)
        {
            float x = alongX(random);
            float z = alongZ(random);
            if (probe % 4 == 0)
            {
                // On a sample line, where shared edges lie.
                x = std::round(x);
                z = std::round(z);
            }
            const float cx = std::clamp(x, bounds.minX, bounds.maxX);
            const float cz = std::clamp(z, bounds.minZ, bounds.maxZ);
            uint32_t expected = count;
            // Stops at the first hit, so the lower index wins where chunks overlap.
            for (uint32_t index = 0; index < count && expected == count; ++index)
            {
                const TerrainChunk& c = *f.terrain->GetChunk(index);
                // The tolerance of 0.001 widens each chunk on all sides, so a point on a shared
                // edge belongs to both neighbours and the index order decides.
                if (!c.heights.empty() && c.minX - 0.001f <= cx && cx <= c.maxX + 0.001f &&
                    c.minZ - 0.001f <= cz && cz <= c.maxZ + 0.001f)
                {
                    expected = index;
                }
            }
            // A fatal check, so the first disagreement ends the test and prints its point instead
            // of reporting thousands of follow-ups.
            ASSERT_EQ(f.terrain->FindChunk(x, z), expected) << "at " << x << ", " << z;
        }
    }
}
