// Rebuilding terrain meshes and batching flair, each printed as a ratio of copying the same data: one 64 × 64
// chunk rebuilt with its normals, and the whole 10 × 10 window, against copying their heights into a vertex
// array; 2,000 flair instances batched against a plain copy of as many template vertices.
#include "kyngame/KYNMsg5001.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/FlairAssets.h"
#include "kynlevel/HeightFieldChunk.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevel/TerrainManager.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiSourceTexture.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kSide = 64;
constexpr int kFlairInstances = 2000;
constexpr uint16_t kFlairVertices = 40;
constexpr uint16_t kFlairTriangles = 30;

// A smooth wave between -4 and 4. It depends on the position alone, so chunks that share a border
// line get equal heights there.
float Ground(float x, float z)
{
    return 4.0f * std::sin(0.05f * x) * std::cos(0.07f * z);
}

// A terrain of across × down painted 64 × 64 chunks, complete, over an interface table whose game-object
// interface answers the FlairTable row of type 4.
class BenchTerrain
{
public:
    // Builds the terrain in order: the table answer and its interface first, then the manager, the
    // chunk grid, and for each chunk its height field followed by its texture data. Flair is given
    // to chunk 0 alone.
    BenchTerrain(uint32_t across, uint32_t down, const std::vector<FlairInstance>& flair = {})
    {
        // The handler captures this and hands out the address of row, so a BenchTerrain must stay
        // where it was built. A key other than 4 is still answered, with a null row.
        objects.Answer<KYNMsg5001>(
            [this](KYNMsg5001& m)
            {
                m.row = m.key == 4 ? &row : nullptr;
                return true;
            });
        row[u"FlairTable"][u"asset"].SetWString(u"grass.nif");
        table.RegisterInterface(&objects);
        terrain = std::make_unique<TerrainManager>(table);
        LevelInitTerrainChunksMsg init;
        init.chunkCount = across * down;
        init.chunksAcross = across;
        init.chunksDown = down;
        terrain->InitTerrainChunks(init);
        for (uint32_t index = 0; index < across * down; ++index)
        {
            LevelSetHeightFieldChunkMsg field;
            field.chunkIndex = static_cast<int32_t>(index);
            field.samplesPerRow = kSide;
            field.rows = kSide;
            field.spacing = 1.0f;
            // Origins are 63 units apart, the number of cells in a row of 64 samples, so chunk 0's
            // last column at Z = 63 is also chunk 1's first.
            field.originX = static_cast<float>((index / across) * (kSide - 1));
            field.originZ = static_cast<float>((index % across) * (kSide - 1));
            for (uint32_t r = 0; r < kSide; ++r)
            {
                for (uint32_t c = 0; c < kSide; ++c)
                {
                    field.heights.push_back(Ground(field.originX + r, field.originZ + c));
                }
            }
            field.flairList = FlairInstance::MakeList(index == 0 ? flair : std::vector<FlairInstance>{});
            terrain->SetHeightField_Chunk(field);
            LevelSetTerrainChunkInfoMsg info;
            info.chunkIndex = static_cast<int32_t>(index);
            info.shaderID = 1;
            // Each chunk gets a texturing property and a texture of its own, so none is shared
            // between chunks.
            info.texturingProperty = new NiTexturingProperty;
            info.texturingProperty->SetShaderMap(
                4, std::make_unique<NiTexturingProperty::Map>(NiDynamicTexture::Create(4, 4)));
            info.blendMapSize = 4;
            // 64 bytes are 4 x 4 texels of four bytes each; the size must follow blendMapSize.
            info.blendMap.assign(64, 0);
            terrain->SetTerrainChunkInfo(info);
        }
        // Does the first build here, so the timed loops measure rebuilding and not the initial
        // setup.
        terrain->GetChunkMeshes().Run(0.0f);
    }
    // The manager goes first, while the table it was given and the interface registered there
    // still exist. Then objects is unregistered, because as a member declared after table it is
    // destroyed before it and would leave the table a dangling pointer.
    ~BenchTerrain()
    {
        terrain.reset();
        table.UnregisterInterface(&objects);
    }

    // Everything of every chunk dirty: heights (normals again) and the mesh.
    void Rebuild()
    {
        // Marks every chunk and sets the distances before the one Run, so that a single pass sees
        // all the changes.
        HeightFieldChunk& meshes = terrain->GetChunkMeshes();
        for (uint32_t index = 0; index < meshes.GetChunkCount(); ++index)
        {
            meshes.SetChunkDirty(index, true, false, false, false);
        }
        meshes.SetLODDistances(3, 5, 7);
        meshes.Run(0.0f);
    }

    // The declaration order matters: members are destroyed in reverse, so the table outlives the
    // interface, the row and the manager built on it.
    KYNInterfaceTable table;
    RecordingInterface objects{KYN_INTERFACE_GAMEOBJ};
    TMapTableColumns row;
    std::unique_ptr<TerrainManager> terrain;
};

// The heights of count chunks written into one vertex array, as a mesh's positions.
void CopyHeights(benchmark::State& state, uint32_t chunks)
{
    // The heights are computed before the loop, so the sines and cosines in Ground are not part of
    // the time.
    std::vector<float> heights(size_t{kSide} * kSide * chunks);
    for (size_t i = 0; i < heights.size(); ++i)
    {
        heights[i] = Ground(static_cast<float>(i % kSide), static_cast<float>(i / kSide));
    }
    std::vector<NiPoint3> vertices(heights.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < heights.size(); ++i)
        {
            // s is the sample's place within its own chunk, so each chunk's positions restart at
            // zero. For i = 4230, s = 4230 - 4096 = 134, which gives x = 134 / 64 = 2 and z = 134
            // % 64 = 6.
            const size_t s = i % (size_t{kSide} * kSide);
            vertices[i] = NiPoint3(static_cast<float>(s / kSide), heights[i], static_cast<float>(s % kSide));
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
}

void BM_RebuildOneChunk(benchmark::State& state)
{
    // Constructed outside the loop; its constructor has already built the mesh once.
    BenchTerrain terrain(1, 1);
    for (auto _ : state)
    {
        terrain.Rebuild();
    }
}
BENCHMARK(BM_RebuildOneChunk)->Unit(benchmark::kMicrosecond);

void BM_CopyOneChunkOfHeights(benchmark::State& state)
{
    CopyHeights(state, 1);
}
BENCHMARK(BM_CopyOneChunkOfHeights)->Unit(benchmark::kMicrosecond);

void BM_RebuildWindow(benchmark::State& state)
{
    BenchTerrain terrain(10, 10);
    for (auto _ : state)
    {
        terrain.Rebuild();
    }
}
BENCHMARK(BM_RebuildWindow)->Unit(benchmark::kMillisecond);

void BM_CopyWindowOfHeights(benchmark::State& state)
{
    // 100 chunks to match the 10 by 10 terrain of BM_RebuildWindow; the two must change together
    // for the ratio to hold.
    CopyHeights(state, 100);
}
BENCHMARK(BM_CopyWindowOfHeights)->Unit(benchmark::kMillisecond);

// The 40-vertex, 30-triangle template of type 4, textured.
NiNodePtr GrassModel()
{
    std::vector<NiPoint3> positions;
    std::vector<NiPoint2> uvs;
    // The vertices form 5 columns by 8 rows, and the divisors 4 and 7 stretch the texture
    // coordinates over exactly 0 to 1: vertex 39 lies at (4, 7) with coordinates (1, 1).
    for (uint16_t i = 0; i < kFlairVertices; ++i)
    {
        positions.emplace_back(static_cast<float>(i % 5), static_cast<float>(i / 5), 0.0f);
        uvs.emplace_back(static_cast<float>(i % 5) / 4.0f, static_cast<float>(i / 5) / 7.0f);
    }
    const std::vector<NiPoint3> normals(kFlairVertices, NiPoint3(0.0f, 0.0f, 1.0f));
    std::vector<uint16_t> indices;
    // The 90 indices wrap around the 40 vertices, so every vertex is used at least twice and none
    // is out of range. Triangle 13, for example, is 39, 0, 1. The triangles make no sensible
    // surface; just their number counts.
    for (int i = 0; i < 3 * kFlairTriangles; ++i)
    {
        indices.push_back(static_cast<uint16_t>(i % kFlairVertices));
    }
    NiTriShapePtr shape =
        new NiTriShape(new NiTriShapeData(kFlairVertices, positions.data(), normals.data(), nullptr,
                                          uvs.data(), 1, kFlairTriangles, indices.data()));
    // The image is given in memory, so the benchmark needs no texture file on disk.
    const uint8_t bmp[58] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,    0,    54,   0,    0,    0,    40,
                             0,   0,   0,  1, 0, 0, 0, 1, 0,    0,    0,    1,    0,    24,   0,
                             0,   0,   0,  0, 4, 0, 0, 0, 0x13, 0x0B, 0,    0,    0x13, 0x0B, 0,
                             0,   0,   0,  0, 0, 0, 0, 0, 0,    0x20, 0x40, 0x60, 0};
    shape->AttachProperty(
        new NiTexturingProperty(NiSourceTexture::CreateFromMemory(bmp, sizeof(bmp), "grass.bmp")));
    NiNodePtr root = new NiNode;
    // The shape is the root's first child; BM_CopyFlairVertices fetches it with GetAt(0) and casts
    // it unchecked.
    root->AttachChild(shape);
    return root;
}

void BM_BatchFlair(benchmark::State& state)
{
    std::vector<FlairInstance> flair;
    for (int i = 0; i < kFlairInstances; ++i)
    {
        FlairInstance instance;
        // The id has to agree with the key answered in BenchTerrain and with the id passed to
        // OnFlairAssetLoaded below.
        instance.flairId = 4;
        instance.scale = 1.0f + static_cast<float>(i % 7) * 0.1f;
        // Rows of 60 give x from 0 to 59 and z from 0 to 33, so all 2,000 instances stand inside
        // the 63-unit chunk. Scales cycle from 1.0 to 1.6 and the angles keep growing, so
        // neighbouring instances differ in their transform.
        instance.x = static_cast<float>(i % 60);
        instance.z = static_cast<float>(i / 60);
        instance.rotY = static_cast<float>(i) * 0.01f;
        flair.push_back(instance);
    }
    BenchTerrain terrain(1, 1, flair);
    FlairAssets& assets = terrain.terrain->GetFlair();
    NiNodePtr model = GrassModel();
    // Hands the model over directly, before the loop, so no pass has to wait for an asset to load.
    assets.OnFlairAssetLoaded(model, 4);
    const TerrainChunk& chunk = *terrain.terrain->GetChunk(0);
    for (auto _ : state)
    {
        // The chunk is reloaded in every pass, so each Run has its instances to batch again; both
        // calls are timed.
        assets.ReloadChunk(0, chunk);
        assets.Run(0.0f);
        benchmark::DoNotOptimize(assets.GetFlairNode());
    }
}
BENCHMARK(BM_BatchFlair)->Unit(benchmark::kMillisecond);

// The template's arrays copied once per instance into batch-sized arrays, nothing transformed.
void BM_CopyFlairVertices(benchmark::State& state)
{
    // The smart pointer must stay alive through the loop, since from refers to data owned by the
    // model's shape.
    NiNodePtr model = GrassModel();
    const NiTriShapeData& from = *static_cast<NiTriShape*>(model->GetAt(0))->GetData();
    // 40 * 2,000 = 80,000 vertices, and 30 * 3 * 2,000 = 180,000 indices. The size_t operands keep
    // the products out of narrower types.
    const size_t total = size_t{kFlairVertices} * kFlairInstances;
    std::vector<NiPoint3> positions(total);
    std::vector<NiPoint3> normals(total);
    std::vector<NiColorA> colours(total);
    std::vector<NiPoint2> uvs(total);
    std::vector<uint16_t> indices(size_t{kFlairTriangles} * 3 * kFlairInstances);
    for (auto _ : state)
    {
        for (int i = 0; i < kFlairInstances; ++i)
        {
            // Each instance writes its own slice: instance 3 starts at vertex 120 and at index
            // 270.
            const size_t v = size_t(i) * kFlairVertices;
            std::copy(from.GetVertices(), from.GetVertices() + kFlairVertices, positions.begin() + v);
            std::copy(from.GetNormals(), from.GetNormals() + kFlairVertices, normals.begin() + v);
            std::fill(colours.begin() + v, colours.begin() + v + kFlairVertices, NiColorA(1, 1, 1, 1));
            std::copy(from.GetTextures(), from.GetTextures() + kFlairVertices, uvs.begin() + v);
            const size_t t = size_t(i) * kFlairTriangles * 3;
            // The indices are copied unchanged, without adding v, so they still number the
            // template's vertices. That is enough for timing a copy, but the result is not a
            // drawable batch.
            std::copy(from.GetTriList(), from.GetTriList() + 3 * kFlairTriangles, indices.begin() + t);
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyFlairVertices)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // In each pair the terrain work comes first and the plain copy it is measured against second.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_RebuildOneChunk", "BM_CopyOneChunkOfHeights"},
                                 {"BM_RebuildWindow", "BM_CopyWindowOfHeights"},
                                 {"BM_BatchFlair", "BM_CopyFlairVertices"}});
}
