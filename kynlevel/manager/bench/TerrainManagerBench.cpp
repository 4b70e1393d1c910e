// GetHeightAt on terrains of 100 and 1,000 chunks against indexing a known chunk's heights directly; the
// counter "ratio" is the query's time over the direct read's.
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/TerrainManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr uint32_t kSide = 17;
constexpr float kSpacing = 2.0f;
constexpr int kQueries = 1000;

void BuildTerrain(TerrainManager& terrain, uint32_t across, uint32_t down)
{
    LevelInitTerrainChunksMsg init;
    init.chunkCount = across * down;
    init.chunksAcross = across;
    init.chunksDown = down;
    terrain.InitTerrainChunks(init);
    const float extent = static_cast<float>(kSide - 1) * kSpacing;
    for (uint32_t index = 0; index < across * down; ++index)
    {
        LevelSetHeightFieldChunkMsg field;
        field.chunkIndex = static_cast<int32_t>(index);
        field.samplesPerRow = kSide;
        field.rows = kSide;
        field.spacing = kSpacing;
        field.originX = static_cast<float>(index / across) * extent;
        field.originZ = static_cast<float>(index % across) * extent;
        field.heights.assign(kSide * kSide, static_cast<float>(index));
        terrain.SetHeightField_Chunk(field);
    }
}

void BM_GetHeightAtVsDirectIndexing(benchmark::State& state)
{
    const auto across = static_cast<uint32_t>(state.range(0));
    const auto down = static_cast<uint32_t>(state.range(1));
    KYNInterfaceTable table;
    TerrainManager terrain(table);
    BuildTerrain(terrain, across, down);
    const float extent = static_cast<float>(kSide - 1) * kSpacing;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> alongX(0.0f, extent * static_cast<float>(down));
    std::uniform_real_distribution<float> alongZ(0.0f, extent * static_cast<float>(across));
    std::vector<std::pair<float, float>> points(kQueries);
    for (auto& point : points)
    {
        point = {alongX(random), alongZ(random)};
    }
    const TerrainChunk& known = *terrain.GetChunk(across * down / 2);
    double query = 0.0;
    double direct = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (const auto& [x, z] : points)
        {
            benchmark::DoNotOptimize(terrain.GetHeightAt(x, z));
        }
        query += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        for (const auto& [x, z] : points)
        {
            // The nearest sample of a chunk already known to hold the point.
            const auto xi = static_cast<uint32_t>(std::fmod(x, extent) / kSpacing + 0.5f);
            const auto zi = static_cast<uint32_t>(std::fmod(z, extent) / kSpacing + 0.5f);
            benchmark::DoNotOptimize(known.heights[xi * kSide + zi]);
        }
        direct += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["query_ns"] = benchmark::Counter(query * 1e9 / iterations / kQueries);
    state.counters["direct_ns"] = benchmark::Counter(direct * 1e9 / iterations / kQueries);
    state.counters["ratio"] = benchmark::Counter(direct > 0.0 ? query / direct : 0.0);
}
BENCHMARK(BM_GetHeightAtVsDirectIndexing)->Args({10, 10})->Args({40, 25});
} // namespace
