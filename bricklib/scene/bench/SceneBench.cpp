#include "bricklib/Brick.h"
#include "bricklib/BrickConnect.h"
#include "bricklib/HingedElement.h"
#include "bricklib/Part.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidElement.h"
#include "bricklib/Scene.h"
#include "bricklib/ScenePicker.h"
#include "bricklib/SyntheticPrimitive.h"
#include "bricklib/TestBrickPhysics.h"
#include "bricklib/TestPhysicsScene.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace
{

using namespace BRIK;
using Testing::SyntheticPrimitive;

// Walls of 2 x 4 bricks over the physics double: rows of 10 bricks in running bond (each brick on two of
// the row below), or towers of 2 x 2 bricks ten high, spread on a grid.
struct Builder
{
    Builder() : physics(new Testing::TestBrickPhysics())
    {
        physics->Release();
        connect = new BrickConnect(physics.Get());
        long2x4 = SyntheticPrimitive::Brick(1, 4, 2).Build();
        square = SyntheticPrimitive::Brick(2, 2, 2).Build();
        scene = connect->CreateScene(static_cast<void*>(nullptr));
        // The double's own overlap test tries every pair of solids; what is timed here is the scene's work.
        static_cast<Testing::TestPhysicsScene*>(scene->physicsScene.Get())->detectOverlaps = false;
    }

    RefPointer<Brick> Make(Primitive* shape, const Vector3& at)
    {
        RefPointer<Brick> brick(connect->CreateBrick(shape->designID));
        RefPointer<Part> part(connect->CreatePart(shape));
        RefPointer<PrimitiveElement> element(
            connect->CreatePrimitiveElement(shape, 0, Matrix3D::Translation(at)));
        element->SetPart(part.Get());
        part->SetBrick(brick.Get());
        return brick;
    }

    BasicArray<RefPointer<Brick>> Wall(int count, float z = 0.0f)
    {
        BasicArray<RefPointer<Brick>> bricks;
        for (int i = 0; i < count; ++i)
        {
            const int row = i / 10;
            const float x = 3.2f * static_cast<float>(i % 10) + ((row % 2) ? 1.6f : 0.0f);
            bricks.push_back(Make(long2x4.Get(), Vector3(x, SyntheticPrimitive::kBrickHeight * row, z)));
        }
        return bricks;
    }

    BasicArray<RefPointer<Brick>> WallOf(int count) { return Wall(count); }

    BasicArray<RefPointer<Brick>> Towers(int count)
    {
        BasicArray<RefPointer<Brick>> bricks;
        for (int i = 0; i < count; ++i)
        {
            const int tower = i / 10;
            bricks.push_back(Make(square.Get(), Vector3(4.0f * static_cast<float>(tower % 20),
                                                        SyntheticPrimitive::kBrickHeight * (i % 10),
                                                        4.0f * static_cast<float>(tower / 20))));
        }
        return bricks;
    }

    RefPointer<Testing::TestBrickPhysics> physics;
    RefPointer<BrickConnect> connect;
    RefPointer<Primitive> long2x4, square;
    RefPointer<Scene> scene;
};

// The time per brick as the counter "per_brick".
void CountPerBrick(benchmark::State& state, int count)
{
    state.counters["per_brick"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The cost per brick of a batch insertion; compare the counter at 500 and 2,000 with the one at 100.
// Only the insertion is timed: the bricks are made before it and released after it with the clock
// stopped (their release frees every element, field and body of the round, and grows with the heap).
void TimeInsertBricks(benchmark::State& state, BasicArray<RefPointer<Brick>> (Builder::*layout)(int))
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto b = std::make_unique<Builder>();
        BasicArray<RefPointer<Brick>> bricks = ((*b).*layout)(count);
        BasicArray<RefPointer<Brick>> rejected;
        state.ResumeTiming();
        b->scene->InsertBricks(bricks, rejected, nullptr, true);
        benchmark::DoNotOptimize(rejected.data());
        state.PauseTiming();
        b->scene->Clear();
        rejected.clear();
        bricks.clear();
        b.reset();
        state.ResumeTiming();
    }
    CountPerBrick(state, count);
}

void InsertBricksWall(benchmark::State& state)
{
    TimeInsertBricks(state, &Builder::WallOf);
}
BENCHMARK(InsertBricksWall)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void InsertBricksTowers(benchmark::State& state)
{
    TimeInsertBricks(state, &Builder::Towers);
}
BENCHMARK(InsertBricksTowers)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// The cost per brick of clearing a wall and releasing its bricks: the wall's elements are all members
// of one primitive rigid element, released one after another.
void ClearWall(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto b = std::make_unique<Builder>();
        BasicArray<RefPointer<Brick>> bricks = b->Wall(count);
        BasicArray<RefPointer<Brick>> rejected;
        b->scene->InsertBricks(bricks, rejected, nullptr, true);
        state.ResumeTiming();
        b->scene->Clear();
        bricks.clear();
        state.PauseTiming();
        b.reset();
        state.ResumeTiming();
    }
    CountPerBrick(state, count);
}
BENCHMARK(ClearWall)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

// The growth of the cost per brick: 1 is linear, 20 at 2,000 against 100 would be quadratic.
const bool kGrowthLines = []
{
    KynBenchRatios::Add(KynBenchRatios::PerItem{"ClearWall/2000", 2000.0, "ClearWall/100", 100.0});
    for (const char* layout : {"InsertBricksWall", "InsertBricksTowers"})
        for (const double bricks : {500.0, 2000.0})
            KynBenchRatios::Add(
                KynBenchRatios::PerItem{std::string(layout) + "/" + std::to_string(static_cast<int>(bricks)),
                                        bricks, std::string(layout) + "/100", 100.0});
    return true;
}();

// Removing one brick from the middle of a 1,000-brick wall and putting it back, against putting one brick
// into the same wall where it touches nothing.
void RemoveOneFromWall(benchmark::State& state)
{
    Builder b;
    BasicArray<RefPointer<Brick>> bricks = b.Wall(1000);
    BasicArray<RefPointer<Brick>> rejected;
    b.scene->InsertBricks(bricks, rejected, nullptr, false);
    const RefPointer<Brick> middle = bricks[505];
    for (auto _ : state)
    {
        b.scene->RemoveBrick(middle.Get());
        state.PauseTiming();
        b.scene->InsertBricks({middle}, rejected, nullptr, false);
        state.ResumeTiming();
    }
}
BENCHMARK(RemoveOneFromWall)->Unit(benchmark::kMicrosecond);

void InsertOneIntoWall(benchmark::State& state)
{
    Builder b;
    BasicArray<RefPointer<Brick>> bricks = b.Wall(1000);
    BasicArray<RefPointer<Brick>> rejected;
    b.scene->InsertBricks(bricks, rejected, nullptr, false);
    const RefPointer<Brick> apart = b.Make(b.long2x4.Get(), Vector3(0, 0, 20));
    for (auto _ : state)
    {
        b.scene->InsertBricks({apart}, rejected, nullptr, false);
        state.PauseTiming();
        b.scene->RemoveBrick(apart.Get());
        state.ResumeTiming();
    }
}
BENCHMARK(InsertOneIntoWall)->Unit(benchmark::kMicrosecond);

// Saving a 2,000-brick wall into the in-memory model; the plain reference is InsertBricksWall/2000, the
// insertion of the same bricks.
void SaveWall(benchmark::State& state)
{
    Builder b;
    BasicArray<RefPointer<Brick>> rejected;
    b.scene->InsertBricks(b.Wall(2000), rejected, nullptr, true);
    for (auto _ : state)
    {
        RefPointer<StorageScene2> model(new StorageScene2());
        Scene::SaveMaps maps;
        b.scene->SaveTo(*model, maps);
        benchmark::DoNotOptimize(model->bricks.size());
    }
}
BENCHMARK(SaveWall)->Unit(benchmark::kMillisecond);

// Towers standing apart (each its own rigid element), for the picks.
Builder& PickScene(int count)
{
    static std::map<int, std::unique_ptr<Builder>> scenes;
    std::unique_ptr<Builder>& entry = scenes[count];
    if (!entry)
    {
        entry = std::make_unique<Builder>();
        BasicArray<RefPointer<Brick>> rejected;
        entry->scene->InsertBricks(entry->Towers(count), rejected, nullptr, false);
    }
    return *entry;
}

void RayPick(benchmark::State& state)
{
    Builder& b = PickScene(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        BasicMultiset<Scene::PrimitiveElementWithDistance> found;
        b.scene->RayPick(Vector3(-5, 2, 30), Vector3(1, 0, -1).Normalized(), found);
        benchmark::DoNotOptimize(found.size());
    }
}
BENCHMARK(RayPick)->Arg(1000)->Arg(5000);

void FrustumPick(benchmark::State& state)
{
    Builder& b = PickScene(static_cast<int>(state.range(0)));
    const PickFrustum frustum(Vector3(40, 20, 120), Vector3(30, 10, 100), Vector3(50, 10, 100),
                              Vector3(50, 30, 100), Vector3(30, 30, 100));
    for (auto _ : state)
    {
        BasicMultiset<Scene::PrimitiveElementWithDistance> found;
        b.scene->FrustumPick(frustum, found);
        benchmark::DoNotOptimize(found.size());
    }
}
BENCHMARK(FrustumPick)->Arg(1000)->Arg(5000);

// The plain reference: the ray's test against the world sphere of every element, without culling.
void BruteForceSpheres(benchmark::State& state)
{
    Builder& b = PickScene(static_cast<int>(state.range(0)));
    const Vector3 origin(-5, 2, 30);
    const Vector3 direction = Vector3(1, 0, -1).Normalized();
    for (auto _ : state)
    {
        int hits = 0;
        for (const RefPointer<PrimitiveElement>& element : b.scene->primitiveElements)
        {
            Matrix3D world;
            element->GetWorldTransform(world);
            const Sphere sphere = world.TransformSphere(element->boundingSphere);
            const Vector3 d = sphere.centre - origin;
            const float t = d.Dot(direction);
            const Vector3 closest = t > 0.0f ? origin + direction * t : origin;
            hits += DistanceSquared(closest, sphere.centre) < sphere.radius * sphere.radius ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BruteForceSpheres)->Arg(1000)->Arg(5000);

} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {{"InsertOneIntoWall", "RemoveOneFromWall"}});
}
