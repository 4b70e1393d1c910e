// One step of a thousand falling boxes over a floor, through the kit stand-in and through bare Bullet with
// the same settings; the difference is the stand-in's own work (filter calls, velocity limits, border
// checks). Then a zone's start-up: a number of boxes (the argument) coming into a world that holds a few
// phantoms and a trigger volume, one body at a time, with each box's cost at 5,000 and 10,000 printed
// against its cost at 1,000; a step of a world of resting boxes, per box at 10,000 against 1,000; and a
// step among many fixed bodies, at 10,000 against 1,000.
#include "platform/physics/hkpAabbPhantom.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpTriggerVolume.h"
#include "platform/physics/hkpWorld.h"

#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kBodies = 1000;
constexpr float kStep = 1.0f / 60.0f;

hkVector4 Slot(int i)
{
    return hkVector4(static_cast<float>(i % 10) * 3.0f - 15.0f, 2.0f + static_cast<float>(i / 100) * 3.0f,
                     static_cast<float>((i / 10) % 10) * 3.0f - 15.0f);
}

hkpRigidBody* NewBody(const hkpShape* shape, const hkVector4& at, hkpMotion::MotionType motion)
{
    hkpRigidBodyCinfo info;
    info.m_shape = shape;
    info.m_motionType = motion;
    info.m_position = at;
    return new hkpRigidBody(info);
}

// Adds the body to the world, which then holds the only reference.
void AddBody(hkpWorld* world, const hkpShape* shape, const hkVector4& at, hkpMotion::MotionType motion)
{
    hkpRigidBody* body = NewBody(shape, at, motion);
    world->addEntity(body);
    body->removeReference();
}

void StandInStep(benchmark::State& state)
{
    hkpWorldCinfo info;
    info.setBroadPhaseWorldSize(1000.0f);
    info.m_gravity.set(0, -9.8f, 0);
    hkpWorld* world = new hkpWorld(info);
    hkpBoxShape* floorShape = new hkpBoxShape(hkVector4(50, 1, 50), 0.04f);
    hkpBoxShape* box = new hkpBoxShape(hkVector4(0.46f, 0.46f, 0.46f), 0.04f);
    AddBody(world, floorShape, hkVector4(0, -1, 0), hkpMotion::MOTION_FIXED);
    for (int i = 0; i < kBodies; ++i)
        AddBody(world, box, Slot(i), hkpMotion::MOTION_BOX_INERTIA);
    floorShape->removeReference();
    box->removeReference();
    for (int i = 0; i < 30; ++i)
        world->stepDeltaTime(kStep);
    for (auto _ : state)
        world->stepDeltaTime(kStep);
    world->removeReference();
}
BENCHMARK(StandInStep)->Unit(benchmark::kMicrosecond);

void BareBulletStep(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.8f, 0));
    world.getSolverInfo().m_numIterations = 4;
    btBoxShape floorShape(btVector3(50.04f, 1.04f, 50.04f));
    floorShape.setMargin(0.04f);
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    box.setMargin(0.04f);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody::btRigidBodyConstructionInfo floorInfo(0.0f, nullptr, &floorShape);
    floorInfo.m_startWorldTransform.setOrigin(btVector3(0, -1, 0));
    floorInfo.m_friction = 0.5f;
    floorInfo.m_restitution = 0.4f;
    bodies.push_back(std::make_unique<btRigidBody>(floorInfo));
    world.addRigidBody(bodies.back().get());
    btVector3 inertia;
    box.calculateLocalInertia(1.0f, inertia);
    for (int i = 0; i < kBodies; ++i)
    {
        btRigidBody::btRigidBodyConstructionInfo bodyInfo(1.0f, nullptr, &box, inertia);
        const hkVector4 at = Slot(i);
        bodyInfo.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
        bodyInfo.m_friction = 0.5f;
        bodyInfo.m_restitution = 0.4f;
        bodyInfo.m_angularDamping = 0.05f;
        bodies.push_back(std::make_unique<btRigidBody>(bodyInfo));
        world.addRigidBody(bodies.back().get());
    }
    for (int i = 0; i < 30; ++i)
        world.stepSimulation(kStep, 0, kStep);
    for (auto _ : state)
        world.stepSimulation(kStep, 0, kStep);
    for (auto& body : bodies)
        world.removeRigidBody(body.get());
}
BENCHMARK(BareBulletStep)->Unit(benchmark::kMicrosecond);

// A trigger that only counts what comes and goes.
class CountingTrigger : public hkpTriggerVolume
{
public:
    using hkpTriggerVolume::hkpTriggerVolume;
    void enterEvent(hkpRigidBody*) override { ++inside; }
    void leaveEvent(hkpRigidBody*) override { --inside; }
    int inside = 0;
};

// A number of boxes standing 2 m apart on a square grid, with 16 phantoms spread over it.
struct Grid
{
    explicit Grid(int boxes) : count(boxes)
    {
        while (side * side < count)
            ++side;
        extent = static_cast<float>(side) * 2.0f;
    }
    hkpWorld* MakeWorld(float gravity) const
    {
        hkpWorldCinfo info;
        info.setBroadPhaseWorldSize(4.0f * extent + 100.0f);
        info.m_gravity.set(0, gravity, 0);
        return new hkpWorld(info);
    }
    hkVector4 Place(int i) const
    {
        return hkVector4(static_cast<float>(i % side) * 2.0f, 0.5f, static_cast<float>(i / side) * 2.0f);
    }
    std::vector<hkpAabbPhantom*> AddPhantoms(hkpWorld* world) const
    {
        std::vector<hkpAabbPhantom*> phantoms;
        for (int i = 0; i < 16; ++i)
        {
            const float x = static_cast<float>(i % 4) * extent / 4.0f;
            const float z = static_cast<float>(i / 4) * extent / 4.0f;
            phantoms.push_back(
                new hkpAabbPhantom(hkAabb{hkVector4(x, -1, z), hkVector4(x + 6, 3, z + 6)}, 0));
            world->addPhantom(phantoms.back());
        }
        return phantoms;
    }

    int count;
    int side = 1;
    float extent = 0.0f;
};

// The phantoms and a trigger spread over the grid; every other box is fixed.
void AddBodies(benchmark::State& state)
{
    const Grid grid(static_cast<int>(state.range(0)));
    const int count = grid.count;
    const float extent = grid.extent;
    hkpBoxShape* box = new hkpBoxShape(hkVector4(0.46f, 0.46f, 0.46f), 0.04f);
    for (auto _ : state)
    {
        state.PauseTiming();
        hkpWorld* world = grid.MakeWorld(-9.8f);
        const std::vector<hkpAabbPhantom*> phantoms = grid.AddPhantoms(world);
        hkpBoxShape* triggerShape = new hkpBoxShape(hkVector4(4, 2, 4), 0.04f);
        hkpRigidBody* trigger =
            NewBody(triggerShape, hkVector4(extent / 2.0f, 0, extent / 2.0f), hkpMotion::MOTION_FIXED);
        triggerShape->removeReference();
        auto* volume = new CountingTrigger(trigger);
        world->addEntity(trigger);
        std::vector<hkpRigidBody*> bodies;
        for (int i = 0; i < count; ++i)
            bodies.push_back(NewBody(box, grid.Place(i),
                                     i % 2 == 0 ? hkpMotion::MOTION_FIXED : hkpMotion::MOTION_BOX_INERTIA));
        state.ResumeTiming();
        for (hkpRigidBody* body : bodies)
            world->addEntity(body);
        state.PauseTiming();
        if (volume->inside == 0)
            state.SkipWithError("the trigger saw none of the bodies come in");
        for (hkpRigidBody* body : bodies)
            body->removeReference();
        for (hkpAabbPhantom* phantom : phantoms)
            phantom->removeReference();
        world->removeReference();
        volume->removeReference();
        trigger->removeReference();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(AddBodies)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A step of a world whose boxes (the argument) rest on a floor, asleep, among a few phantoms: the frame of
// a zone where little moves.
void StepResting(benchmark::State& state)
{
    const Grid grid(static_cast<int>(state.range(0)));
    const int count = grid.count;
    const float extent = grid.extent;
    hkpWorld* world = grid.MakeWorld(-9.8f);
    hkpBoxShape* floorShape = new hkpBoxShape(hkVector4(extent, 1, extent), 0.04f);
    AddBody(world, floorShape, hkVector4(extent / 2.0f, -1, extent / 2.0f), hkpMotion::MOTION_FIXED);
    floorShape->removeReference();
    const std::vector<hkpAabbPhantom*> phantoms = grid.AddPhantoms(world);
    hkpBoxShape* box = new hkpBoxShape(hkVector4(0.46f, 0.46f, 0.46f), 0.04f);
    for (int i = 0; i < count; ++i)
        AddBody(world, box, grid.Place(i), hkpMotion::MOTION_BOX_INERTIA);
    box->removeReference();
    for (int i = 0; i < 240; ++i)
        world->stepDeltaTime(kStep);
    for (auto _ : state)
        world->stepDeltaTime(kStep);
    state.SetItemsProcessed(state.iterations() * count);
    for (hkpAabbPhantom* phantom : phantoms)
        phantom->removeReference();
    world->removeReference();
}
BENCHMARK(StepResting)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A step of a zone's many fixed bodies (the argument, standing on the grid) among a few bodies that move:
// four key-framed boxes turning in place and the phantoms. The step is the moving bodies' work; the fixed
// ones should cost it nothing, so the time at 10,000 is printed against the time at 1,000.
void StepAmongFixed(benchmark::State& state)
{
    const Grid grid(static_cast<int>(state.range(0)));
    hkpWorld* world = grid.MakeWorld(-9.8f);
    const std::vector<hkpAabbPhantom*> phantoms = grid.AddPhantoms(world);
    hkpBoxShape* box = new hkpBoxShape(hkVector4(0.46f, 0.46f, 0.46f), 0.04f);
    for (int i = 0; i < grid.count; ++i)
        AddBody(world, box, grid.Place(i), hkpMotion::MOTION_FIXED);
    for (int i = 0; i < 4; ++i)
    {
        hkpRigidBody* turning = NewBody(box, hkVector4(static_cast<float>(i) * 5.0f + 1.0f, 3.0f, 1.0f),
                                        hkpMotion::MOTION_KEYFRAMED);
        world->addEntity(turning);
        turning->setAngularVelocity(hkVector4(0.0f, 1.0f, 0.0f));
        turning->removeReference();
    }
    box->removeReference();
    for (int i = 0; i < 30; ++i)
        world->stepDeltaTime(kStep);
    for (auto _ : state)
        world->stepDeltaTime(kStep);
    for (hkpAabbPhantom* phantom : phantoms)
        phantom->removeReference();
    world->removeReference();
}
BENCHMARK(StepAmongFixed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool kGrowth = []
{
    KynBenchRatios::Add({"StepAmongFixed/10000", "StepAmongFixed/1000"});
    for (const double bodies : {5000.0, 10000.0})
        KynBenchRatios::Add(KynBenchRatios::PerItem{"AddBodies/" + std::to_string(static_cast<int>(bodies)),
                                                    bodies, "AddBodies/1000", 1000.0});
    KynBenchRatios::Add(KynBenchRatios::PerItem{"StepResting/10000", 10000.0, "StepResting/1000", 1000.0});
    return true;
}();
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {{"StandInStep", "BareBulletStep"}});
}
