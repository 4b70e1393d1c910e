// The terrain and the world queries of the game world, each against the plainest way to get the same answer:
// GetHeight without a ray against a bilinear lookup of the same grid (and with a ray), Raycast in a zone of
// 1,000 bodies over terrain against Bullet's own rayTest of the same world, the in-place update of a 257 x
// 257 slot against its rebuild, and the box area of GetObjectsInArea against Bullet's broad-phase box query;
// ratios printed after the table.
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeUserData.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace
{
constexpr int kGrid = 257;
constexpr float kSpacing = 1.0f;
constexpr int kBodies = 1000;
constexpr uint32_t kGroundRay = PeGameWorld::kGroundRayInfo;

std::vector<float> Heights(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> lift(0.0f, 6.0f);
    std::vector<float> heights(size_t(kGrid) * kGrid);
    for (float& h : heights)
        h = lift(random);
    return heights;
}

// Points over the grid, visited in turn.
std::vector<NiPoint3> Points()
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> across(0.0f, float(kGrid - 1) * kSpacing);
    std::vector<NiPoint3> points(4096);
    for (NiPoint3& p : points)
        p = NiPoint3(across(random), 20.0f, across(random));
    return points;
}

// A game world with one 257 x 257 terrain slot and, when asked, 1,000 fixed unit boxes of objects standing on
// a 32 x 32 grid over it.
class BenchWorld
{
public:
    explicit BenchWorld(bool bodies)
    {
        hkBaseSystem::init([](uint32_t, const char*) {});
        GetKYNInterfaceTable().Reset();
        world.init(31.36f, 10000.0f);
        heights = Heights(1);
        world.SetHeightFieldCount(1);
        world.SetHeightField(0, heights.data(), 0.0f, 0.0f, kGrid, kGrid, kSpacing);
        if (!bodies)
            return;
        auto* box = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f), 0.0f);
        m_records.resize(kBodies);
        for (int i = 0; i < kBodies; ++i)
        {
            hkpRigidBodyCinfo info;
            info.m_shape = box;
            info.m_position.set(float(i % 32) * 8.0f + 2.0f, 10.0f, float(i / 32) * 8.0f + 2.0f);
            info.m_motionType = hkpMotion::MOTION_FIXED;
            info.m_collisionFilterInfo = 1;
            auto* body = new hkpRigidBody(info);
            m_records[size_t(i)] = PeUserData{0, KYNOBJID(i + 1), 0};
            body->setUserData(reinterpret_cast<uintptr_t>(&m_records[size_t(i)]));
            world.getWorld()->addEntity(body);
            body->removeReference();
        }
        box->removeReference();
    }
    ~BenchWorld()
    {
        world.shutdown();
        hkBaseSystem::quit();
    }

    PeGameWorld world;
    std::vector<float> heights;

private:
    std::vector<PeUserData> m_records;
};

// The same surface as GetHeight's, read straight from the grid.
float Bilinear(const std::vector<float>& heights, float x, float z)
{
    const int ix = std::min(int(x / kSpacing), kGrid - 2);
    const int iz = std::min(int(z / kSpacing), kGrid - 2);
    const float fx = x / kSpacing - float(ix);
    const float fz = z / kSpacing - float(iz);
    const auto at = [&heights](int gx, int gz) { return heights[size_t(gz + gx * kGrid)]; };
    if (fx + fz > 1.0f)
        return at(ix + 1, iz) + fz * (at(ix + 1, iz + 1) - at(ix + 1, iz)) +
               (fx - 1.0f) * (at(ix + 1, iz + 1) - at(ix, iz + 1));
    return at(ix, iz) + fz * (at(ix, iz + 1) - at(ix, iz)) + fx * (at(ix + 1, iz) - at(ix, iz));
}

// Over terrain alone, or with a ray from high over a zone of bodies.
void GetHeight(benchmark::State& state, bool useRay)
{
    BenchWorld bench(useRay);
    const std::vector<NiPoint3> points = Points();
    size_t i = 0;
    for (auto _ : state)
    {
        const NiPoint3& p = points[i++ % points.size()];
        float height = 0.0f;
        int32_t code = 0;
        bench.world.GetHeight(p.x, p.y, p.z, useRay, useRay, height, code);
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK_CAPTURE(GetHeight, WithoutRay, false);
BENCHMARK_CAPTURE(GetHeight, WithRay, true);

void BilinearLookup(benchmark::State& state)
{
    const std::vector<float> heights = Heights(1);
    const std::vector<NiPoint3> points = Points();
    size_t i = 0;
    for (auto _ : state)
    {
        const NiPoint3& p = points[i++ % points.size()];
        benchmark::DoNotOptimize(Bilinear(heights, p.x, p.z));
    }
}
BENCHMARK(BilinearLookup);

void RaycastInAZone(benchmark::State& state)
{
    BenchWorld bench(true);
    const std::vector<NiPoint3> points = Points();
    size_t i = 0;
    for (auto _ : state)
    {
        const NiPoint3& p = points[i++ % points.size()];
        NiPoint3 hit, normal;
        float fraction = 0.0f;
        KYNOBJID object = 0;
        uint32_t info = 0;
        benchmark::DoNotOptimize(bench.world.Raycast(NiPoint3(p.x, -10.0f, p.z), NiPoint3(p.x, 40.0f, p.z),
                                                     hit, normal, fraction, object, info, kGroundRay));
    }
}
BENCHMARK(RaycastInAZone);

void BulletRayTest(benchmark::State& state)
{
    BenchWorld bench(true);
    const std::vector<NiPoint3> points = Points();
    btDiscreteDynamicsWorld* bullet = bench.world.getWorld()->getBulletWorld();
    size_t i = 0;
    for (auto _ : state)
    {
        const NiPoint3& p = points[i++ % points.size()];
        const btVector3 from(p.x, 40.0f, p.z);
        const btVector3 to(p.x, -10.0f, p.z);
        btCollisionWorld::ClosestRayResultCallback closest(from, to);
        bullet->rayTest(from, to, closest);
        benchmark::DoNotOptimize(closest.m_closestHitFraction);
    }
}
BENCHMARK(BulletRayTest);

// Alternate heights on the same grid (in place), or with a new spacing each time (a new shape and body).
void SetHeightField(benchmark::State& state, bool rebuild)
{
    BenchWorld bench(false);
    const std::vector<float> other = Heights(2);
    bool flip = false;
    for (auto _ : state)
    {
        flip = !flip;
        const float spacing = rebuild && flip ? 1.25f : kSpacing;
        benchmark::DoNotOptimize(bench.world.SetHeightField(0, flip ? other.data() : bench.heights.data(),
                                                            0.0f, 0.0f, kGrid, kGrid, spacing));
    }
}
BENCHMARK_CAPTURE(SetHeightField, InPlace, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SetHeightField, Rebuild, true)->Unit(benchmark::kMillisecond);

NiPoint3 AreaCentre(size_t i)
{
    return NiPoint3(float(i % 29) * 8.5f + 3.0f, 10.0f, float((i / 29) % 29) * 8.5f + 3.0f);
}

void GetObjectsInAreaBox(benchmark::State& state)
{
    BenchWorld bench(true);
    size_t i = 0;
    std::set<KYNOBJID> found;
    for (auto _ : state)
    {
        found.clear();
        benchmark::DoNotOptimize(bench.world.GetObjectsInArea(AreaCentre(i++), 12.0f, found, 0, 0x40000000u));
    }
}
BENCHMARK(GetObjectsInAreaBox);

class CountingAabb : public btBroadphaseAabbCallback
{
public:
    bool process(const btBroadphaseProxy*) override
    {
        ++count;
        return true;
    }
    int count = 0;
};

void BulletBroadphaseAabb(benchmark::State& state)
{
    BenchWorld bench(true);
    btBroadphaseInterface* broadphase = bench.world.getWorld()->getBulletWorld()->getBroadphase();
    size_t i = 0;
    for (auto _ : state)
    {
        const NiPoint3 c = AreaCentre(i++);
        CountingAabb hits;
        broadphase->aabbTest(btVector3(c.x - 12.0f, c.y - 12.0f, c.z - 12.0f),
                             btVector3(c.x + 12.0f, c.y + 12.0f, c.z + 12.0f), hits);
        benchmark::DoNotOptimize(hits.count);
    }
}
BENCHMARK(BulletBroadphaseAabb);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv,
                                {{"GetHeight/WithoutRay", "BilinearLookup"},
                                 {"GetHeight/WithRay", "BilinearLookup"},
                                 {"RaycastInAZone", "BulletRayTest"},
                                 {"SetHeightField/InPlace", "SetHeightField/Rebuild"},
                                 {"GetObjectsInAreaBox", "BulletBroadphaseAabb"}});
}
