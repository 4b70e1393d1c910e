// The brushes' Apply at size 150 on the default terrain's grid (10 x 10 chunks of 65 x 65 samples at spacing
// 3.2; colour maps 32 x 32, blend maps 128 x 128): the height brush in each mode against one read and write
// pass over the heights of the chunks it touches, the tint and blend brushes in lift and smooth against one
// pass over the touched colour or blend bytes. A frame has 5 ms of its 33 for painting. And the texel locate
// of the map services over 100 chunks, against indexing a known chunk's colour texels directly.
#include "BenchTerrainGrid.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/editor/AlphaBrush.h"
#include "kynlevel/editor/ColorBrush.h"
#include "kynlevel/editor/HeightFieldBrush.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using BenchTerrainGrid::kBlendSize;
using BenchTerrainGrid::kChunksASide;
using BenchTerrainGrid::kColourSize;
using BenchTerrainGrid::kSamples;
using BenchTerrainGrid::kSpacing;
constexpr float kCentre = 1024.0f;
constexpr size_t kLocates = 4096;

// The terrain, its tool, and a height brush of size 150 picking the terrain's middle.
struct BenchTerrain
{
    BenchTerrain()
    {
        GetKYNInterfaceTable().Reset();
        BenchTerrainGrid::Load(
            terrain, [](uint32_t, uint32_t) { return 200.0f; },
            [](uint32_t, uint32_t) -> uint8_t { return 127; },
            [](uint32_t, uint32_t) -> uint8_t { return 0; });
        tool.SetTerrain(&terrain);
        tool.SetLastFrameTime(HeightFieldBrush::kFrameUnit);
        for (QMBrush* each :
             {static_cast<QMBrush*>(&brush), static_cast<QMBrush*>(&tint), static_cast<QMBrush*>(&blend)})
        {
            each->SetTerrainManager(&tool);
            each->SetSize(150.0f);
            each->TakePick(true, kCentre, 200.0f, kCentre);
        }
    }
    ~BenchTerrain() { GetKYNInterfaceTable().Reset(); }

    TerrainManager terrain{GetKYNInterfaceTable()};
    QMTerrainManager tool;
    HeightFieldBrush brush;
    ColorBrush tint;
    AlphaBrush blend;
};

void BM_HeightApply(benchmark::State& state)
{
    BenchTerrain bench;
    bench.brush.SetMode(static_cast<int32_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.brush.Apply());
}
BENCHMARK(BM_HeightApply)
    ->Arg(QMBrush::kLift)
    ->Arg(QMBrush::kLower)
    ->Arg(QMBrush::kSmooth)
    ->Arg(QMBrush::kPlateau)
    ->Unit(benchmark::kMicrosecond);

// One pass over the heights of the chunks the brush reaches, each read and written once.
void BM_TouchedHeightsPass(benchmark::State& state)
{
    BenchTerrain bench;
    std::vector<uint32_t> chunks;
    bench.tool.ListChunksNear(kCentre, kCentre, bench.brush.GetRadius(), chunks);
    for (auto _ : state)
    {
        for (uint32_t index : chunks)
        {
            for (float& height : bench.terrain.GetChunk(index)->heights)
                height += 0.001f;
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_TouchedHeightsPass)->Unit(benchmark::kMicrosecond);

template <bool Colour> void BM_PaintApply(benchmark::State& state)
{
    BenchTerrain bench;
    QMBrush& brush = Colour ? static_cast<QMBrush&>(bench.tint) : static_cast<QMBrush&>(bench.blend);
    brush.SetMode(static_cast<int32_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(brush.Apply());
}
BENCHMARK_TEMPLATE(BM_PaintApply, true)
    ->Arg(QMBrush::kLift)
    ->Arg(QMBrush::kSmooth)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PaintApply, false)
    ->Arg(QMBrush::kLift)
    ->Arg(QMBrush::kSmooth)
    ->Unit(benchmark::kMicrosecond);

// One pass over the colour or blend bytes of the chunks the brush reaches.
template <bool Colour> void BM_TouchedTexelsPass(benchmark::State& state)
{
    BenchTerrain bench;
    std::vector<uint32_t> chunks;
    const float radius = Colour ? bench.tint.GetRadius() : bench.blend.GetRadius();
    bench.tool.ListChunksNear(kCentre, kCentre, radius, chunks);
    for (auto _ : state)
    {
        for (uint32_t index : chunks)
        {
            TerrainChunk& chunk = *bench.terrain.GetChunk(index);
            for (uint8_t& byte : Colour ? chunk.colourMap : chunk.blendMap)
                byte = static_cast<uint8_t>(byte + 1);
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK_TEMPLATE(BM_TouchedTexelsPass, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_TouchedTexelsPass, false)->Unit(benchmark::kMicrosecond);

// Points spread over all 100 chunks.
std::vector<std::pair<float, float>> SpreadPoints()
{
    std::vector<std::pair<float, float>> points;
    const float side = static_cast<float>(kChunksASide) * static_cast<float>(kSamples - 1) * kSpacing;
    for (size_t i = 0; i < kLocates; ++i)
        points.emplace_back(side * static_cast<float>((i * 37) % kLocates) / kLocates,
                            side * static_cast<float>((i * 91) % kLocates) / kLocates);
    return points;
}

void BM_TexelLocate(benchmark::State& state)
{
    BenchTerrain bench;
    const auto points = SpreadPoints();
    for (auto _ : state)
    {
        for (const auto& [x, z] : points)
            benchmark::DoNotOptimize(bench.tool.GetColourAt(x, z));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLocates);
}
BENCHMARK(BM_TexelLocate)->Unit(benchmark::kMicrosecond);

// The same number of reads of a known chunk's texels by index.
void BM_KnownChunkTexels(benchmark::State& state)
{
    BenchTerrain bench;
    const TerrainChunk& chunk = *bench.terrain.GetChunk(55);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kLocates; ++i)
        {
            const size_t at = ((i * 37) % (size_t{kColourSize} * kColourSize)) * 4;
            benchmark::DoNotOptimize(chunk.colourMap[at] + chunk.colourMap[at + 1] + chunk.colourMap[at + 2]);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLocates);
}
BENCHMARK(BM_KnownChunkTexels)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_HeightApply/0", "BM_TouchedHeightsPass"},
                                 {"BM_HeightApply/1", "BM_TouchedHeightsPass"},
                                 {"BM_HeightApply/2", "BM_TouchedHeightsPass"},
                                 {"BM_HeightApply/3", "BM_TouchedHeightsPass"},
                                 {"BM_PaintApply<true>/0", "BM_TouchedTexelsPass<true>"},
                                 {"BM_PaintApply<true>/2", "BM_TouchedTexelsPass<true>"},
                                 {"BM_PaintApply<false>/0", "BM_TouchedTexelsPass<false>"},
                                 {"BM_PaintApply<false>/2", "BM_TouchedTexelsPass<false>"},
                                 {"BM_TexelLocate", "BM_KnownChunkTexels"}});
}
