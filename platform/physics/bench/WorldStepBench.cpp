// One step of a thousand falling boxes over a floor, through the kit stand-in and through bare Bullet with
// the same settings; the difference is the stand-in's own work (filter calls, velocity limits, border
// checks).
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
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

void StandInStep(benchmark::State& state)
{
    hkpWorldCinfo info;
    info.setBroadPhaseWorldSize(1000.0f);
    info.m_gravity.set(0, -9.8f, 0);
    hkpWorld* world = new hkpWorld(info);
    hkpBoxShape* floorShape = new hkpBoxShape(hkVector4(50, 1, 50), 0.04f);
    hkpBoxShape* box = new hkpBoxShape(hkVector4(0.46f, 0.46f, 0.46f), 0.04f);
    hkpRigidBodyCinfo floorInfo;
    floorInfo.m_shape = floorShape;
    floorInfo.m_motionType = hkpMotion::MOTION_FIXED;
    floorInfo.m_position.set(0, -1, 0);
    hkpRigidBody* floor = new hkpRigidBody(floorInfo);
    world->addEntity(floor);
    floor->removeReference();
    for (int i = 0; i < kBodies; ++i)
    {
        hkpRigidBodyCinfo bodyInfo;
        bodyInfo.m_shape = box;
        bodyInfo.m_motionType = hkpMotion::MOTION_BOX_INERTIA;
        bodyInfo.m_position = Slot(i);
        hkpRigidBody* body = new hkpRigidBody(bodyInfo);
        world->addEntity(body);
        body->removeReference();
    }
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
} // namespace
