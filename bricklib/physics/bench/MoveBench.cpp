// A hinge turn through a closed loop of a 100-brick model: the whole simulated turn in wall time (read it
// against the turn's budget of 5,000 ms; a user expects well under half a second), and one step of the move
// against the world step alone (Bullet's 32 sub-steps of the same world), which shows what the move's own
// checks and bookkeeping cost on top.
#include "bricklib/BrickPhysics.h"
#include "bricklib/HavokMoveTogetherHinge.h"
#include "bricklib/HavokPhysicsPrimitiveElement.h"
#include "bricklib/HavokPhysicsRigidElement.h"
#include "bricklib/HavokPhysicsScene.h"
#include "bricklib/PhysicsGeometryBox.h"
#include "bricklib/PhysicsGeometryPlacement.h"
#include "bricklib/PhysicsHingeConnection.h"
#include "bricklib/PhysicsSnapshot.h"
#include "bricklib/TimingStatistic.h"
#include "bricklib/Vector3.h"

#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{

using namespace BRIK;

struct Releaser
{
    void operator()(IUnknown* object) const { object->Release(); }
};
template <class T> using Held = std::unique_ptr<T, Releaser>;

const Vector3 kZ(0, 0, 1);
const Vector3 kX(1, 0, 0);
// A 1 x 2 brick lying along its bar.
const Vector3 kBrick(0.4f, 0.4f, 0.4f);
constexpr int kBricksPerBar = 25;
constexpr float kSide = 22.0f;

// A parallelogram of four bars of 25 bricks each, joined at its corners by hinges about z: turning one
// corner turns all four.
struct LoopedModel
{
    LoopedModel() : factory(GetBrickPhysics())
    {
        SetTimingSampling(false);
        SetTimingReport(false);
        SetTimingList(false);
        scene.reset(static_cast<HavokPhysicsScene*>(factory->CreateScene(nullptr)));
        brick.reset(factory->CreateBoxGeometry(kBrick));
        const Vector3 corners[] = {Vector3(0, 0, 0), Vector3(0, kSide, 0), Vector3(kSide, kSide, 0),
                                   Vector3(kSide, 0, 0)};
        for (int bar = 0; bar < 4; ++bar)
            bars.push_back(Bar(corners[bar], corners[(bar + 1) % 4]));
        scene->BeginUpdate();
        for (int corner = 0; corner < 4; ++corner)
            Hinge(bars[(corner + 3) % 4].get(), bars[static_cast<size_t>(corner)].get(), corners[corner]);
        scene->EndUpdate();
        turned = hinges[0].get();
        std::vector<PhysicsRigidElement*> elements;
        for (const auto& bar : bars)
            elements.push_back(bar.get());
        start.reset(scene->CreateSnapshot(elements.data(), static_cast<uint32_t>(elements.size())));
    }
    ~LoopedModel()
    {
        start.reset();
        hinges.clear();
        for (const auto& bar : bars)
            scene->RemoveRigidElement(bar.get());
        bars.clear();
        primitives.clear();
        scene.reset();
    }
    Held<HavokPhysicsRigidElement> Bar(const Vector3& from, const Vector3& to)
    {
        Held<HavokPhysicsRigidElement> rigid(
            static_cast<HavokPhysicsRigidElement*>(factory->CreateRigidElement()));
        const Vector3 step = (to - from) * (1.0f / static_cast<float>(kBricksPerBar + 2));
        scene->BeginModify();
        for (int i = 1; i <= kBricksPerBar; ++i)
        {
            const PhysicsGeometryPlacement solid[] = {{brick.get(), Matrix3D::Identity()}};
            primitives.emplace_back(
                static_cast<HavokPhysicsPrimitiveElement*>(factory->CreatePrimitiveElement(solid, 1)));
            rigid->AddPrimitiveElement(primitives.back().get(),
                                       Matrix3D::Translation(step * (static_cast<float>(i) + 0.5f)));
        }
        scene->AddRigidElement(rigid.get(), Matrix3D::Translation(from));
        scene->EndModify();
        return rigid;
    }
    void Hinge(HavokPhysicsRigidElement* a, HavokPhysicsRigidElement* b, const Vector3& at)
    {
        const Vector3 pivotA = at - a->GetStoredTransform().GetTranslation();
        const Vector3 pivotB = at - b->GetStoredTransform().GetTranslation();
        hinges.emplace_back(factory->CreateHingeConnection(a, &kZ, &kX, &pivotA, b, &kZ, &kX, &pivotB));
    }
    // Back to the start with no move set up.
    void Reset() { scene->RestoreSnapshot(start.get()); }

    Held<BrickPhysics> factory;
    Held<HavokPhysicsScene> scene;
    Held<PhysicsGeometry> brick;
    std::vector<Held<HavokPhysicsPrimitiveElement>> primitives;
    std::vector<Held<HavokPhysicsRigidElement>> bars;
    std::vector<Held<PhysicsHingeConnection>> hinges;
    PhysicsHingeConnection* turned = nullptr;
    Held<PhysicsSnapshot> start;
};

void BrickLoopedHingeTurn(benchmark::State& state)
{
    LoopedModel model;
    int64_t accepted = 0;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto begin = std::chrono::steady_clock::now();
        accepted += model.turned->RotateBy(false, 0.3f) ? 1 : 0;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.PauseTiming();
        model.Reset();
        state.ResumeTiming();
    }
    state.counters["accepted"] =
        benchmark::Counter(static_cast<double>(accepted), benchmark::Counter::kAvgIterations);
    state.counters["share_of_budget"] = benchmark::Counter(seconds / 5.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BrickLoopedHingeTurn)->Unit(benchmark::kMillisecond);

// A turn of the same model set up and started, stepped by the caller; restarted when it ends.
struct SteppedTurn
{
    explicit SteppedTurn(LoopedModel& model) : model(model) { Start(); }
    void Start()
    {
        auto* helper = dynamic_cast<BaseBrickPhysicsConnectionHelper*>(model.turned);
        model.scene->PrepareSimulatedRotation(helper, false);
        hinge = model.scene->CreateRotationHinge(
            helper->GetSide(true), kZ, Matrix3D::RotationZ(0.3f).TransformVector(kX), helper->GetPivot(true),
            helper->GetSide(false), kZ, kX, helper->GetPivot(false));
        hinge->AddRef();
        model.scene->StartMove(hinge, hinge, nullptr);
    }
    void Restart()
    {
        model.scene->StopMove();
        hinge->Release();
        model.Reset();
        Start();
    }
    ~SteppedTurn()
    {
        model.scene->StopMove();
        hinge->Release();
    }
    LoopedModel& model;
    HavokMoveTogetherHinge* hinge = nullptr;
};

void BrickLoopedMoveStep(benchmark::State& state)
{
    LoopedModel model;
    SteppedTurn turn(model);
    for (auto _ : state)
    {
        if (model.scene->StepMove() != 0)
        {
            state.PauseTiming();
            turn.Restart();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BrickLoopedMoveStep)->Unit(benchmark::kMillisecond);

// The reference: the same world, set up the same way, stepped by the same second without the move (its
// bodies kept awake, as the move keeps them while it pulls).
void WorldStepOfTheLoopedModel(benchmark::State& state)
{
    LoopedModel model;
    SteppedTurn turn(model);
    for (auto _ : state)
    {
        for (const auto& bar : model.bars)
        {
            if (bar->GetBody() != nullptr && !bar->GetBody()->isFixed())
                bar->GetBody()->activate();
        }
        model.scene->GetWorld()->stepDeltaTime(HavokPhysicsScene::kMoveStep);
    }
}
BENCHMARK(WorldStepOfTheLoopedModel)->Unit(benchmark::kMillisecond);

} // namespace
