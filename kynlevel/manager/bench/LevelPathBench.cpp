// Reading a zone's paths chunk against copying its bytes, and the camera spline against a plain cubic Hermite
// of two 4-vectors; each printed as a ratio.
#include "kynlevel/LevelCreatePathMsg.h"
#include "kynlevel/LevelPathManager.h"
#include "kynutil/BoundedReader.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// 1,000 platform paths of 20 waypoints, as a zone file holds them.
std::vector<uint8_t> MakeChunk()
{
    // Builds the chunk with the manager's own writer, so the reader is measured on exactly the
    // layout that ToFile produces.
    LevelPathManager manager;
    for (int p = 0; p < 1000; ++p)
    {
        LevelCreatePathMsg create;
        // The digits are plain ASCII, so widening them one by one is enough: 12 becomes u"path12".
        // Each path thus gets its own name.
        const std::string digits = std::to_string(p);
        create.name = u"path" + std::u16string(digits.begin(), digits.end());
        create.pathType = LevelPath::PATH_TYPE_MOVING_PLATFORM;
        manager.iSendMessage(create);
        if (create.path == nullptr)
            continue;
        for (int w = 0; w < 20; ++w)
            create.path->AddWaypoint({static_cast<float>(w), 1.0f, 2.0f}).SetWaitTime(0.5f);
    }
    // open_memstream sets buffer and size reliably only after a flush or close, so the bytes are
    // copied after fclose. The buffer then belongs to the caller and must go back through free.
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    manager.ToFile(file);
    std::fclose(file);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

const std::vector<uint8_t>& Chunk()
{
    // Built once, on the first call, and shared by both chunk benchmarks. They call it before
    // their loops, so building is not timed.
    static const std::vector<uint8_t> chunk = MakeChunk();
    return chunk;
}

void BM_ReadPathsChunk(benchmark::State& state)
{
    const std::vector<uint8_t>& chunk = Chunk();
    for (auto _ : state)
    {
        // A new manager and reader for each pass make every read start at the first byte with no
        // paths present. Destroying the paths read is part of the time.
        LevelPathManager manager;
        BoundedReader reader(chunk.data(), chunk.size());
        benchmark::DoNotOptimize(manager.FromBuffer(reader));
    }
    state.counters["paths"] = 1000;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chunk.size()));
}
BENCHMARK(BM_ReadPathsChunk)->Unit(benchmark::kMillisecond);

void BM_CopyChunkBytes(benchmark::State& state)
{
    const std::vector<uint8_t>& chunk = Chunk();
    std::vector<uint8_t> copy(chunk.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), chunk.data(), chunk.size());
        // Makes the compiler assume the copy is read, so memcpy cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chunk.size()));
}
BENCHMARK(BM_CopyChunkBytes)->Unit(benchmark::kMillisecond);

// Four waypoints at x 0, 10, 20 and 30. The segment measured, 1 to 2, has a neighbour on both
// sides.
LevelPath MakeCamera()
{
    LevelPath path;
    path.SetType(LevelPath::PATH_TYPE_CAMERA);
    for (int i = 0; i < 4; ++i)
    {
        LevelPathWaypoint& waypoint =
            path.AddWaypoint({static_cast<float>(i * 10), static_cast<float>(i % 2), 0});
        waypoint.SetTCB(0.1f, -0.2f, 0.3f);
        // The two values are the cosine and sine of 22.5 degrees, so the quaternion has unit
        // length.
        waypoint.SetRotation(NiQuaternion(0.9238795f, 0, 0.3826834f, 0));
    }
    return path;
}

void BM_GetSplinePoint(benchmark::State& state)
{
    const LevelPath path = MakeCamera();
    float t = 0.0f;
    LevelPathWaypoint::SplineKey position;
    for (auto _ : state)
    {
        path.GetSplinePoint(1, 2, t, position);
        benchmark::DoNotOptimize(position);
        // 0.01 is not exact in a float, so the sum may miss 1; hence >= and not ==. The last t
        // before the wrap can lie slightly above 1.
        t = t >= 1.0f ? 0.0f : t + 0.01f;
    }
}
BENCHMARK(BM_GetSplinePoint);

// The same blend over two given 4-vectors and tangents, with nothing to look up.
void BM_PlainHermite(benchmark::State& state)
{
    const float a[4] = {10, 1, 0, 40};
    const float b[4] = {20, 0, 0, 40};
    const float ta[4] = {7, -0.5f, 0, 0};
    const float tb[4] = {9, 0.5f, 0, 0};
    float t = 0.0f;
    float out[4];
    for (auto _ : state)
    {
        const float s2 = t * t;
        const float s3 = s2 * t;
        // Cubic Hermite weights: h0 and h2 weigh the end points, h1 and h3 the tangents. At t = 0
        // only h0 is 1, giving a; at t = 1 only h2 is, giving b. At t = 0.5 they are 0.5, 0.125,
        // 0.5 and -0.125, so the first component is 5 + 0.875 + 10 - 1.125 = 14.75.
        const float h0 = 2 * s3 - 3 * s2 + 1, h1 = s3 - 2 * s2 + t, h2 = -2 * s3 + 3 * s2, h3 = s3 - s2;
        for (int i = 0; i < 4; ++i)
            out[i] = h0 * a[i] + h1 * ta[i] + h2 * b[i] + h3 * tb[i];
        benchmark::DoNotOptimize(out);
        t = t >= 1.0f ? 0.0f : t + 0.01f;
    }
}
BENCHMARK(BM_PlainHermite);
} // namespace

int main(int argc, char** argv)
{
    // The pairs are matched by benchmark name, so renaming a benchmark function means changing its
    // string here too.
    return KynBenchRatios::Main(
        argc, argv, {{"BM_ReadPathsChunk", "BM_CopyChunkBytes"}, {"BM_GetSplinePoint", "BM_PlainHermite"}});
}
