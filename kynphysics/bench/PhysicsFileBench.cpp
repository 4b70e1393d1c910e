// Reading a physics file against copying its bytes, and a physics-file cache hit against finding the name in
// a map: each pair over the same data, with the ratio as a counter.
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PePhysicsFiles.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PeRigidBodyCache.h"
#include "kynphysics/testing/PhysicsWorldAnswer.h"
#include "kynresmgr2/ResMgrMsg11005.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkPackfileData.h"
#include "platform/physics/hkStreamWriter.h"
#include "platform/physics/hkpConvexVerticesShape.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpRigidBody.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// Sets the file size for the load comparison only; the cache comparison builds its file with a
// single body.
constexpr int kBodies = 1000;
constexpr int kHullPoints = 200;

// Bodies each with a hull of its own of 200 points and as many planes: about 5 KB a body.
std::vector<uint8_t> HullFile(int bodies)
{
    auto* system = new hkpPhysicsSystem();
    for (int b = 0; b < bodies; ++b)
    {
        std::vector<hkVector4> points;
        std::vector<hkVector4> planes;
        for (int i = 0; i < kHullPoints; ++i)
        {
            // 200 steps of 0.031415 make about 6.283, one full turn, so point 100 lies opposite
            // point 0.
            const float a = 0.031415f * float(i);
            // Heights repeat every 20 points and run from -1.0 to 0.9.
            const float h = float(i % 20) * 0.1f - 1.0f;
            points.emplace_back(std::cos(a), h, std::sin(a));
            // The normal is horizontal and the distance -1, so each point lies on its own plane:
            // cos² + sin² - 1 = 0.
            planes.emplace_back(std::cos(a), 0.0f, std::sin(a), -1.0f);
        }
        auto* hull = new hkpConvexVerticesShape(points, planes, 0.01f);
        hkpRigidBodyCinfo info;
        info.m_shape = hull;
        // Rows of 32, 3 apart, leave a gap between hulls of radius 1: body 33 stands at (3, 0, 3),
        // body 999 at (21, 0, 93).
        info.m_position = hkVector4(float(b % 32) * 3.0f, 0.0f, float(b / 32) * 3.0f);
        info.m_inertiaDiagonal = hkVector4(1, 1, 1);
        auto* body = new hkpRigidBody(info);
        // Gives up the creating reference only once the body holds its own; the same goes for the
        // body and the system below.
        hull->removeReference();
        system->addRigidBody(body);
        body->removeReference();
    }
    std::vector<uint8_t> bytes;
    hkArrayStreamWriter stream(bytes);
    SavePhysicsSystemToStream(stream, system);
    system->removeReference();
    return bytes;
}

// Mean time of one call over a run of calls between two clock readings; rounds must be above 0,
// since it is the divisor.
template <typename Work> double SecondsPer(Work work, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void LoadPhysicsPackfileAgainstCopy(benchmark::State& state)
{
    hkBaseSystem::init([](uint32_t, const char*) {});
    const std::vector<uint8_t> file = HullFile(kBodies);
    // Allocated and zero-filled ahead of the loop, so the timed copies pay for neither.
    std::vector<uint8_t> copy(file.size());
    const auto duplicate = [&file, &copy]
    {
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::ClobberMemory();
    };
    double loadSeconds = 0.0;
    double copySeconds = 0.0;
    for (auto _ : state)
    {
        PeLoadedPackfile loaded;
        // One round only: a second would overwrite loaded before the single removeReference below
        // had released the first result.
        loadSeconds += SecondsPer(
            [&]
            {
                loaded = LoadPhysicsPackfile(file.data(), static_cast<int32_t>(file.size()));
                benchmark::DoNotOptimize(loaded.physicsData);
            },
            1);
        // Letting go of the objects is not part of reading them.
        loaded.allocatedData->removeReference();
        // Adds one mean per iteration, as the load does, so the two sums compare directly although
        // the copy runs 20 times.
        copySeconds += SecondsPer(duplicate, 20);
    }
    state.counters["bytes"] = double(file.size());
    state.counters["load_ms"] = 1000.0 * loadSeconds / double(state.iterations());
    state.counters["copy_ms"] = 1000.0 * copySeconds / double(state.iterations());
    // Both sums cover the same iterations, so the count cancels out.
    state.counters["load_to_copy"] = loadSeconds / copySeconds;
    hkBaseSystem::quit();
}
BENCHMARK(LoadPhysicsPackfileAgainstCopy)->Unit(benchmark::kMillisecond)->Iterations(20);

void CacheHitAgainstMapFind(benchmark::State& state)
{
    hkBaseSystem::init([](uint32_t, const char*) {});
    PeGameWorld world;
    world.init(31.36f, 10000.0f);
    PhysicsWorldAnswer physics;
    physics.world = &world;
    // The table is given the address of a local, hence the Reset before this function returns.
    GetKYNInterfaceTable().RegisterInterface(&physics);
    // One body: the hit itself is measured, not the size of what it makes.
    const std::vector<uint8_t> file = HullFile(1);
    std::map<std::string, int> names;
    for (int i = 0; i < 200; ++i)
        names["physics/object" + std::to_string(i) + ".hkx"] = i;
    const std::string name = "physics/object100.hkx";
    ResMgrMsg11005 request;
    request.flag = 0;
    // Fills the cache before timing starts; the timed calls pass the same name with no bytes, so
    // they depend on this entry.
    PeRigidBodyCache::LoadRigidBodyHKX(1, name, file.data(), static_cast<int32_t>(file.size()), request);
    const auto hit = [&name, &request]
    {
        // The body is destroyed when the lambda ends, so a hit's time includes its destruction,
        // unlike the load above.
        std::unique_ptr<PeRigidBodyBase> body =
            PeRigidBodyCache::LoadRigidBodyHKX(1, name, nullptr, 0, request);
        benchmark::DoNotOptimize(body.get());
    };
    const auto find = [&names, &name] { benchmark::DoNotOptimize(names.find(name)); };
    double hitSeconds = 0.0;
    double findSeconds = 0.0;
    for (auto _ : state)
    {
        hitSeconds += SecondsPer(hit, 1);
        // A lookup is very short next to a clock reading, so 1000 of them share one pair of
        // readings.
        findSeconds += SecondsPer(find, 1000);
    }
    state.counters["hit_us"] = 1e6 * hitSeconds / double(state.iterations());
    state.counters["find_us"] = 1e6 * findSeconds / double(state.iterations());
    state.counters["hit_to_find"] = hitSeconds / findSeconds;
    // Cached files are let go while the physics kit is still running, before quit.
    PeRigidBodyCache::ReleaseAllCachedHKX();
    GetKYNInterfaceTable().Reset();
    hkBaseSystem::quit();
}
BENCHMARK(CacheHitAgainstMapFind)->Unit(benchmark::kMicrosecond)->Iterations(50);
} // namespace
