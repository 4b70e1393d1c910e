// The click stick's placement test on every mouse move: CanInsert with a 1- and a 20-brick hand over a build
// area of 200, 1,000 and 2,000 bricks, cold (a new placement, so every transform is judged anew) against one
// RayPick of the same scene, and warm (the pointer still, every judged transform cached) against one lookup
// in an ordered map of the same size; the cold time is also given as a share of a 16.7 ms frame. The hinge
// drag step (ChangeRotation with the scene's move report and the listener's bone array) against one RotateBy
// of the physics joint alone.
#include "bricklib/InterfaceId.h"
#include "bricklib/Matrix3DLess.h"
#include "bricklib/PhysicsConnection.h"
#include "bricklib/PhysicsHingeConnection.h"
#include "bricklib/QVClickStickImplementation.h"
#include "bricklib/QVHingeManipulatorImplementation.h"
#include "bricklib/QVSceneImplementation.h"
#include "bricklib/RigidConnection.h"
#include "bricklib/TestPhysicsScene.h"
#include "bricklib/TestQVDBS.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{

using namespace BRIK;
using Testing::TestBrickDatabase;
using Testing::TestQVDBS;

constexpr double kFrameMilliseconds = 16.7;

// A build area of 1 x 1 bricks 10 apart in rows of 50 and a click stick holding a row of 2 x 2 bricks.
struct PlacementArea
{
    explicit PlacementArea(uint32_t bricks, uint32_t held)
        : scene(new QVSceneImplementation(&dbs.Facade())),
          stick(new QVClickStickImplementation(&dbs.Facade(), scene.Get()))
    {
        scene->Initialize(stick.Get());
        stick->Initialize();
        RefPointer<StorageScene2> wall = TestQVDBS::StoredWall(TestBrickDatabase::kBrick1x1, bricks);
        RefPointer<QVBrickListImplementation> placed(new QVBrickListImplementation());
        for (const auto& stored : wall->bricks)
            placed->bricks.push_back(
                dbs.NewBrick(TestBrickDatabase::kBrick1x1, stored->parts[0]->bones[0]->transformation));
        scene->scene->physicsCollisionCheck = false;
        dbs.Facade().InsertBricks(*placed, *scene->scene, nullptr, nullptr);
        scene->scene->physicsCollisionCheck = true;
        RefPointer<QVBrickListImplementation> hand(new QVBrickListImplementation());
        for (uint32_t i = 0; i < held; ++i)
            hand->bricks.push_back(
                dbs.NewBrick(TestBrickDatabase::kBrick2x2,
                             Matrix3D::Translation(Vector3(2.0f * static_cast<float>(i), 0, 0))));
        stick->SetContent(hand.Get(), false, nullptr);
        stick->Translate(1);
    }

    // The pointer over the gap between two rows of the wall.
    bool Move()
    {
        const Vector3 origin(45.0f, 30.0f, 45.0f), direction(0.0f, -1.0f, -0.2f);
        return stick->CanInsert(&origin, &direction);
    }

    TestQVDBS dbs;
    RefPointer<QVSceneImplementation> scene;
    RefPointer<QVClickStickImplementation> stick;
};

void TimeCanInsertCold(benchmark::State& state, bool doubleOverlaps)
{
    PlacementArea area(static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)));
    static_cast<Testing::TestPhysicsScene*>(area.scene->scene->physicsScene.Get())->detectOverlaps =
        doubleOverlaps;
    for (auto _ : state)
    {
        state.PauseTiming();
        area.scene->scene->BeginPlacement(area.stick->heldScene.Get());
        state.ResumeTiming();
        benchmark::DoNotOptimize(area.Move());
    }
    // The time of one move as a share of a frame.
    state.counters["frameShare"] =
        benchmark::Counter(kFrameMilliseconds / 1000.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void BM_CanInsertCold(benchmark::State& state)
{
    TimeCanInsertCold(state, true);
}
BENCHMARK(BM_CanInsertCold)->ArgsProduct({{200, 1000, 2000}, {1, 20}})->Unit(benchmark::kMicrosecond);

// The same without the physics double's hit test of every held solid against every standing one (the
// kit's broad phase finds the few near ones): the scene's own work.
void BM_CanInsertColdSceneOnly(benchmark::State& state)
{
    TimeCanInsertCold(state, false);
}
BENCHMARK(BM_CanInsertColdSceneOnly)
    ->ArgsProduct({{200, 1000, 2000}, {1, 20}})
    ->Unit(benchmark::kMicrosecond);

// The cold test against the pick of the same scene and against a frame, and its growth per standing brick.
const bool kColdLines = []
{
    for (const char* size : {"200", "1000", "2000"})
        for (const char* held : {"1", "20"})
        {
            const std::string suffix = std::string("/") + size + "/" + held;
            KynBenchRatios::Add(
                {"BM_CanInsertColdSceneOnly" + suffix, std::string("BM_RayPickReference/") + size});
            KynBenchRatios::Add(
                {"BM_CanInsertColdSceneOnly" + suffix, "BM_AFrameOf16_7ms/iterations:10/manual_time"});
        }
    for (const char* held : {"1", "20"})
        KynBenchRatios::Add(
            KynBenchRatios::PerItem{std::string("BM_CanInsertColdSceneOnly/2000/") + held, 2000.0,
                                    std::string("BM_CanInsertColdSceneOnly/200/") + held, 200.0});
    return true;
}();

// A frame of 16.7 ms, the budget a move of the pointer shares with everything else.
void BM_AFrameOf16_7ms(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(kFrameMilliseconds / 1000.0);
}
BENCHMARK(BM_AFrameOf16_7ms)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

void BM_CanInsertWarm(benchmark::State& state)
{
    PlacementArea area(static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)));
    area.Move();
    for (auto _ : state)
        benchmark::DoNotOptimize(area.Move());
}
BENCHMARK(BM_CanInsertWarm)->ArgsProduct({{200, 1000, 2000}, {1, 20}})->Unit(benchmark::kMicrosecond);

// The cold reference: one pick along the same ray.
void BM_RayPickReference(benchmark::State& state)
{
    PlacementArea area(static_cast<uint32_t>(state.range(0)), 1);
    RefPointer<QVPartListImplementation> hits(new QVPartListImplementation());
    const Vector3 origin(45.0f, 30.0f, 45.0f), direction(0.0f, -1.0f, -0.2f);
    for (auto _ : state)
    {
        area.scene->RayPick(origin, direction, hits.Get());
        benchmark::DoNotOptimize(hits->entries.data());
    }
}
BENCHMARK(BM_RayPickReference)->Arg(200)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The warm reference: one lookup of a transform among as many judged ones.
void BM_OrderedMapLookupReference(benchmark::State& state)
{
    std::map<Matrix3D, int, Matrix3DLess> judged;
    for (int64_t i = 0; i < state.range(0); ++i)
        judged.emplace(Matrix3D::Translation(Vector3(0.4f * static_cast<float>(i), 0, 0)), 0);
    const Matrix3D wanted =
        Matrix3D::Translation(Vector3(0.4f * static_cast<float>(state.range(0) / 2), 0, 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(judged.find(wanted));
}
BENCHMARK(BM_OrderedMapLookupReference)->Arg(200)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A hinge between two bricks, with a listener that receives the moved bones.
struct HingeDrag
{
    struct Listener : QVImplementation<QVSceneListener>
    {
        void OnBonesChanged(const QVSceneChangedBone*, uint32_t count) override { records += count; }
        uint64_t records = 0;
    };

    HingeDrag() : scene(new QVSceneImplementation(&dbs.Facade())), listener(new Listener())
    {
        scene->Initialize(nullptr);
        scene->scene->physicsCollisionCheck = false;
        standing = dbs.NewBrickAt(TestBrickDatabase::kHingeA, 0.0f);
        moving = dbs.NewBrickAt(TestBrickDatabase::kHingeB, 0.0f);
        RefPointer<QVBrickListImplementation> both = TestQVDBS::ListOf({standing, moving});
        dbs.Facade().InsertBricks(*both, *scene->scene, nullptr, nullptr);
        for (const auto& brick : both->bricks)
            scene->bricks->bricks.push_back(brick);
        scene->SetListener(listener.Get());
        manipulator = new QVHingeManipulatorImplementation(scene.Get());
        manipulator->SetActivePart(moving.Get(), 0, 0);
    }

    TestQVDBS dbs;
    RefPointer<QVSceneImplementation> scene;
    RefPointer<Listener> listener;
    RefPointer<QVBrickImplementation> standing, moving;
    RefPointer<QVHingeManipulatorImplementation> manipulator;
};

void BM_HingeDragStep(benchmark::State& state)
{
    HingeDrag drag;
    float step = 0.05f;
    for (auto _ : state)
    {
        if (!drag.manipulator->ChangeRotation(step, nullptr))
            state.SkipWithError("the turn failed");
        step = -step;
    }
    state.counters["records"] = benchmark::Counter(static_cast<double>(drag.listener->records) /
                                                   static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HingeDragStep)->Unit(benchmark::kMicrosecond);

// The reference: the physics joint's turn alone.
void BM_RotateByReference(benchmark::State& state)
{
    HingeDrag drag;
    PhysicsConnection* joint = drag.manipulator->manipulator->GetCurrentJoint()->physicsConnection.Get();
    void* found = nullptr;
    joint->QueryInterface(PhysicsHingeConnectionInterfaceId(), &found);
    auto* hinge = static_cast<PhysicsHingeConnection*>(found);
    if (!hinge)
        state.SkipWithError("no hinge");
    float step = 0.05f;
    for (auto _ : state)
    {
        if (!hinge)
            break;
        benchmark::DoNotOptimize(hinge->RotateBy(true, step));
        step = -step;
    }
    if (hinge)
        hinge->Release();
}
BENCHMARK(BM_RotateByReference)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {});
}
