// The level-of-detail index builder against emitting the full grid's index list, and the byte-map resampler
// against a plain point-sampling loop; each pair also reports the ratio of its two times.
#include "kynlevel/MapResampler.h"
#include "kynlevel/TerrainLodIndexBuilder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
// Runs the work once and returns its wall time in seconds. The clock is steady, so setting the
// system time can't bend a result.
template <typename Work> double Seconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both times are sums over all iterations: 0.5 s over 1,000 iterations is shown as 500
// microseconds. The ratio uses the sums directly, since the iteration count cancels out, and is 0
// when the baseline took no measurable time.
void Report(benchmark::State& state, const char* name, double seconds, const char* baselineName,
            double baseline)
{
    state.counters[name] = benchmark::Counter(seconds * 1e6 / static_cast<double>(state.iterations()));
    state.counters[baselineName] =
        benchmark::Counter(baseline * 1e6 / static_cast<double>(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(baseline > 0.0 ? seconds / baseline : 0.0);
}

void BM_BuildLodIndexListsVsFullGrid(benchmark::State& state)
{
    constexpr uint32_t kSide = 64;
    // The fixed seed gives the same masks in each run, so results can be compared.
    std::mt19937 random(64);
    std::vector<uint16_t> masks(kSide * kSide);
    for (uint16_t& mask : masks)
    {
        // Combining two draws with "and" sets each bit with a chance of 1 in 4, about 4 of the 16
        // bits per vertex.
        mask = static_cast<uint16_t>(random() & random() & 0xFFFF);
    }
    double builder = 0.0;
    double full = 0.0;
    for (auto _ : state)
    {
        // Fresh tables each time make the builder start from empty lists; copying the masks stays
        // outside the timed part.
        TerrainLodTables tables;
        tables.vertexMasks = masks;
        builder += Seconds([&] { BuildLodIndexLists(kSide, kSide, tables); });
        benchmark::DoNotOptimize(tables.indexLists[15].data());
        full += Seconds(
            [&]
            {
                TerrainLodTables plain;
                for (int level = 0; level < TerrainLodTables::kLevels; ++level)
                {
                    std::vector<uint16_t>& list = plain.indexLists[level];
                    // Two triangles for each of 63 * 63 cells are 23,814 indices, so the list
                    // doesn't regrow.
                    list.reserve(6 * (kSide - 1) * (kSide - 1));
                    for (uint32_t r = 0; r + 1 < kSide; ++r)
                    {
                        for (uint32_t c = 0; c + 1 < kSide; ++c)
                        {
                            // The largest index used is 62 * 64 + 62 + 65 = 4095, which fits 16
                            // bits.
                            const auto a = static_cast<uint16_t>(r * kSide + c);
                            // The cell at 0 gives the triangles 0, 1, 64 and 64, 1, 65, which
                            // share the edge from 1 to 64.
                            list.insert(list.end(),
                                        {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + kSide),
                                         static_cast<uint16_t>(a + kSide), static_cast<uint16_t>(a + 1),
                                         static_cast<uint16_t>(a + kSide + 1)});
                        }
                    }
                }
                benchmark::DoNotOptimize(plain.indexLists[15].data());
            });
    }
    Report(state, "builder_us", builder, "full_grid_us", full);
}
BENCHMARK(BM_BuildLodIndexListsVsFullGrid)->Unit(benchmark::kMillisecond);

void BM_ResampleByteMapVsPointSampling(benchmark::State& state)
{
    constexpr uint32_t kFrom = 2048;
    constexpr uint32_t kTo = 512;
    // Eight equal weights that add up to 1.
    const std::vector<float> kernel(8, 0.125f);
    std::vector<uint8_t> source(kFrom * kFrom);
    for (size_t i = 0; i < source.size(); ++i)
    {
        // A row of 2048 steps of 31 comes to a multiple of 256, so without the row number each row
        // would repeat the first. With it, row 1 starts at 1.
        source[i] = static_cast<uint8_t>(i * 31 + i / kFrom);
    }
    std::vector<uint8_t> destination(kTo * kTo);
    double filtered = 0.0;
    double pointed = 0.0;
    for (auto _ : state)
    {
        filtered += Seconds(
            [&]
            {
                ResampleByteMap(source.data(), kFrom, kFrom, destination.data(), kTo, kTo, kernel.data(),
                                static_cast<uint32_t>(kernel.size()), 1);
            });
        // Both methods write the same buffer, so the filtered result is marked as used before the
        // loop below overwrites it.
        benchmark::DoNotOptimize(destination.data());
        pointed += Seconds(
            [&]
            {
                for (uint32_t y = 0; y < kTo; ++y)
                {
                    for (uint32_t x = 0; x < kTo; ++x)
                    {
                        // Multiplying before dividing maps the ranges: x = 2, y = 1 reads column 8
                        // of row 4, which is 4 * 2048 + 8 = 8200.
                        destination[y * kTo + x] = source[(y * kFrom / kTo) * kFrom + x * kFrom / kTo];
                    }
                }
            });
        benchmark::DoNotOptimize(destination.data());
    }
    Report(state, "resample_us", filtered, "point_sampling_us", pointed);
}
BENCHMARK(BM_ResampleByteMapVsPointSampling)->Unit(benchmark::kMillisecond);
} // namespace
