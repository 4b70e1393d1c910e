// GetHeightAt on terrains of 100 and 1,000 chunks against indexing a known chunk's heights directly, and
// CombineBakedLight over a blend map of 512 x 512 against a plain loop writing the same alpha bytes; the
// counter "ratio" is the terrain manager's time over the plain one's.
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevel/QMMsg7134.h"
#include "kynlevel/TerrainManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{
// 17 samples per side span 16 cells, which at a spacing of 2 makes a chunk 32 units wide.
constexpr uint32_t kSide = 17;
constexpr float kSpacing = 2.0f;
constexpr int kQueries = 1000;

// Lays the chunks out with the index running along Z first: with 10 across, chunk 23 starts at X =
// 2 * 32 = 64 and Z = 3 * 32 = 96. The extent counts cells, not samples, so a chunk's last samples
// lie on the same line as its neighbour's first.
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
        // Every chunk is flat at the height of its own index.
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
    // The fixed seed gives every run and both terrain sizes the same random sequence, and the
    // points are drawn before timing starts.
    std::mt19937 random(7);
    // X spans the chunks down and Z the chunks across, matching the origins set in BuildTerrain.
    // Swapping them would put points outside the 40 by 25 terrain.
    std::uniform_real_distribution<float> alongX(0.0f, extent * static_cast<float>(down));
    std::uniform_real_distribution<float> alongZ(0.0f, extent * static_cast<float>(across));
    std::vector<std::pair<float, float>> points(kQueries);
    for (auto& point : points)
    {
        point = {alongX(random), alongZ(random)};
    }
    // The middle chunk, 50 of 100 or 500 of 1,000. The direct loop reads this one chunk for every
    // point, so it pays nothing for finding a chunk.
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
            // fmod folds the point into one chunk and adding 0.5 rounds to the nearest sample: z =
            // 45.3 leaves 13.3, and 13.3 / 2 + 0.5 = 7.15 gives 7. A remainder just under 32 gives
            // 16, the last index, so the largest offset is 16 * 17 + 16 = 288 of 289 heights.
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
// The arguments are chunks across, then down: 100 chunks and 1,000 chunks.
BENCHMARK(BM_GetHeightAtVsDirectIndexing)->Args({10, 10})->Args({40, 25});

void BM_CombineBakedLightVsPlainLoop(benchmark::State& state)
{
    constexpr uint32_t kBlendSide = 512;
    constexpr size_t kTexels = size_t{kBlendSide} * kBlendSide;
    KYNInterfaceTable table;
    TerrainManager terrain(table);
    BuildTerrain(terrain, 1, 1);
    LevelSetTerrainChunkInfoMsg info;
    info.blendMapSize = kBlendSide;
    // The blend map has four bytes per texel, the shadow map one, and the index map one entry for
    // every four texels.
    info.blendMap.assign(kTexels * 4, 128);
    info.shadowMap.assign(kTexels, 128);
    info.textureIndexMap.assign(kTexels / 4, 0);
    terrain.SetTerrainChunkInfo(info);
    // One lighting step makes the chunk's stored terms; with no renderer its views stay dark.
    QMMsg7134 step;
    terrain.HandleBakeLighting(step);
    // The plain loop reads one sun and one sky value for each texel without a check, so the
    // lighting step has to come first and fill both lists. The references are taken once, outside
    // the timing.
    const std::vector<float>& sun = terrain.GetBakedSunLight(0);
    const std::vector<float>& sky = terrain.GetBakedSkyLight(0);
    std::vector<uint8_t> plain(kTexels * 4, 128);
    double combine = 0.0;
    double loop = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        // The two weights and the added 0.2 are the same numbers as in the plain loop below;
        // change them together.
        terrain.CombineBakedLight(0, 0.5f, 0.5f, 0.2f);
        combine += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        for (size_t t = 0; t < kTexels; ++t)
        {
            // Each term darkens by its distance from 1 times its weight. Sun 1 and sky 0.5 give 1
            // - 0.25 = 0.75; adding 0.2 gives 0.95, stored as 242.
            const float e = 1.0f - ((1.0f - sun[t]) * 0.5f + (1.0f - sky[t]) * 0.5f);
            // The clamp comes before the cast because converting a float outside the byte's range
            // is undefined: full light gives 1.2, held at 1 and stored as 255. Only byte 3 of each
            // texel, its alpha, is written.
            plain[t * 4 + 3] = static_cast<uint8_t>(std::min(std::max(e + 0.2f, 0.0f), 1.0f) * 255.0f);
        }
        benchmark::DoNotOptimize(plain.data());
        loop += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const auto iterations = static_cast<double>(state.iterations());
    // One iteration covers the whole map, so these are microseconds per 512 x 512 map, not per
    // texel.
    state.counters["combine_us"] = benchmark::Counter(combine * 1e6 / iterations);
    state.counters["plain_us"] = benchmark::Counter(loop * 1e6 / iterations);
    state.counters["ratio"] = benchmark::Counter(loop > 0.0 ? combine / loop : 0.0);
}
BENCHMARK(BM_CombineBakedLightVsPlainLoop);
} // namespace
