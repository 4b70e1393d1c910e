// The zone and scene writers' checked little-endian writing (a zone of 20 scenes and 50 transitions with a
// 64 KiB path section, then 20 scene heads of 32 colours each) into an in-memory file, against memcpy of the
// same bytes into a buffer; the counter "ratio" is the writers' time over memcpy's.
#include "kynlevelloaders/SceneFileWriter.h"
#include "kynlevelloaders/ZoneFileWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Builds the same zone on each call, so the sizing pass and the timed passes write identical
// bytes.
ZoneLoader::Contents BenchZone()
{
    ZoneLoader::Contents zone;
    zone.mapID = 1100;
    zone.terrainFileName = u"bench.raw";
    zone.zoneText1 = u"Bench";
    // Names run from bench_a.lvl to bench_t.lvl; the shift keeps each id distinct with its low 38
    // bits zero, so scene 1 gets 274877906944.
    for (uint64_t scene = 0; scene < 20; ++scene)
        zone.scenes.push_back({u"bench_" + std::u16string(1, static_cast<char16_t>(u'a' + scene)) + u".lvl",
                               scene << 38, u"scene"});
    zone.transitions.resize(50);
    for (ZoneTransition& transition : zone.transitions)
        transition.name = u"gate";
    return zone;
}

// Writes the zone first and then the scene heads to the same stream; the first failed section ends
// the run, since ok stops the loop and && skips the sections after it.
bool WriteAll(FILE* file, const ZoneLoader::Contents& zone, const std::vector<uint8_t>& paths,
              const SceneLoader::Contents& scene)
{
    // The path section comes from a callback, which succeeds only when fwrite took the whole
    // vector.
    bool ok = ZoneFileWriter::Write(
        file, zone,
        [&paths](FILE* out) { return std::fwrite(paths.data(), 1, paths.size(), out) == paths.size(); });
    for (int count = 0; count < 20 && ok; ++count)
        ok = SceneFileWriter::WriteVersion(file, 1) && SceneFileWriter::WriteEnvironment(file, scene) &&
             SceneFileWriter::WritePlayerSpawnPoint(file, scene.spawnPosition, scene.spawnRotation) &&
             SceneFileWriter::WriteSkyDome(file, scene.skyDomeName) &&
             SceneFileWriter::WriteEditorSettings(file, scene.favouriteColours);
    return ok;
}

void BM_WritersVsMemcpy(benchmark::State& state)
{
    const ZoneLoader::Contents zone = BenchZone();
    std::vector<uint8_t> paths(64 * 1024, 0x5A);
    SceneLoader::Contents scene;
    scene.favouriteColours.assign(32, NiPoint3(0.5f, 0.25f, 0.125f));
    std::vector<char> buffer(1 << 20);
    // An untimed pass finds the output's length. ftell has to come before fclose, which ends the
    // stream, and the bytes are copied out only after fclose has flushed them into the buffer.
    FILE* sizing = fmemopen(buffer.data(), buffer.size(), "wb");
    WriteAll(sizing, zone, paths, scene);
    const size_t size = static_cast<size_t>(std::ftell(sizing));
    std::fclose(sizing);
    const std::vector<char> bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
    std::vector<char> copy(size);
    double written = 0.0;
    double copied = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        FILE* file = fmemopen(buffer.data(), buffer.size(), "wb");
        benchmark::DoNotOptimize(WriteAll(file, zone, paths, scene));
        // Closing stays inside the timed span because the stream is buffered and its last bytes
        // reach memory only here.
        std::fclose(file);
        written += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), bytes.data(), size);
        // Together with the clobber below, this keeps the compiler from dropping a copy whose
        // result is never read.
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        copied += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const auto iterations = static_cast<double>(state.iterations());
    // Seconds summed over the run become mean microseconds per iteration: 0.002 s over 100
    // iterations gives 20.
    state.counters["write_us"] = benchmark::Counter(written * 1e6 / iterations);
    state.counters["memcpy_us"] = benchmark::Counter(copied * 1e6 / iterations);
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(size));
    state.counters["ratio"] = benchmark::Counter(copied > 0.0 ? written / copied : 0.0);
}
BENCHMARK(BM_WritersVsMemcpy)->Unit(benchmark::kMicrosecond);
} // namespace
