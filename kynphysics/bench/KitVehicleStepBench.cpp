// The kit vehicles of a race: one world step of 1/60 s with 12 kit vehicles (PeHavokVehicleBase, their driver
// input, the step of each with its four wheel rays and friction solve, and the per-frame update) on a floor
// with 100 fixed boxes, against Bullet's own ray-cast vehicle (btRaycastVehicle) stepping 12 vehicles of the
// same size in a Bullet world of the same scene, both driving circles at full lock. Both sides include the
// rigid-body step of the chassis; the ratio is printed after the table (about 1.4 here: some 150 us for the
// 12 kit vehicles' frame against 110 us for Bullet's, on a busy machine).
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeHavokVehicleBase.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/testing/KitVehicleTuning.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr int kVehicles = 12;
constexpr int kBoxes = 100;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kGravity = 30.0f;
constexpr uint32_t kGroundInfo = 3;
constexpr float kMinSteering = 5.0f * 0.017453292f;

btVector3 BoxAt(int i)
{
    return btVector3(float(i % 10) * 16.0f - 72.0f, 0.5f, float(i / 10) * 16.0f - 72.0f);
}

btVector3 VehicleAt(int i)
{
    return btVector3(float(i % 4) * 16.0f - 24.0f, 1.2f, float(i / 4) * 16.0f - 16.0f);
}

// The scene on the physics stand-in with its kit vehicles.
class KitRace
{
public:
    KitRace()
    {
        hkBaseSystem::init([](uint32_t, const char*) {});
        GetKYNInterfaceTable().Reset();
        world.init(kGravity, 2000.0f);
        Add(hkVector4(150.0f, 1.0f, 150.0f), hkVector4(0.0f, -1.0f, 0.0f));
        for (int i = 0; i < kBoxes; ++i)
        {
            const btVector3 at = BoxAt(i);
            Add(hkVector4(0.5f, 0.5f, 0.5f), hkVector4(at.x(), at.y(), at.z()));
        }
        shape.Init(&world, 1);
        shape.createRigidBodyFromShape(new hkpBoxShape(hkVector4(1.0f, 0.5f, 2.0f), 0.0f), NiPoint3::ZERO, 12,
                                       false, false, NiQuaternion::IDENTITY);
        for (int i = 0; i < kVehicles; ++i)
        {
            const btVector3 at = VehicleAt(i);
            vehicles.push_back(std::make_unique<PeHavokVehicleBase>(&world, KYNOBJID(100 + i)));
            vehicles.back()->setupVehicleConfig(&tuning);
            vehicles.back()->createVehicle(hkVector4(at.x(), at.y(), at.z()), &shape);
        }
    }
    ~KitRace()
    {
        vehicles.clear();
        world.shutdown();
        GetKYNInterfaceTable().Reset();
        hkBaseSystem::quit();
    }
    void Add(const hkVector4& half, const hkVector4& at)
    {
        auto* box = new hkpBoxShape(half, 0.0f);
        hkpRigidBodyCinfo info;
        info.m_shape = box;
        info.m_position = at;
        info.m_motionType = hkpMotion::MOTION_FIXED;
        info.m_collisionFilterInfo = kGroundInfo;
        auto* body = new hkpRigidBody(info);
        box->removeReference();
        world.getWorld()->addEntity(body);
        body->removeReference();
    }
    void Frame()
    {
        for (auto& vehicle : vehicles)
            // Full lock narrows to the 5 degree minimum at speed: circles of some 35 units on the floor.
            vehicle->updateDriverInput(kStep, 1.0f, 1.0f, false, false, false);
        world.getWorld()->stepDeltaTime(kStep);
        for (auto& vehicle : vehicles)
            vehicle->update();
    }

    KynNameValue tuning = KitVehicleTuning();
    PeGameWorld world;
    PeRigidBodyBase shape;
    std::vector<std::unique_ptr<PeHavokVehicleBase>> vehicles;
};

// The same scene in Bullet with its own ray-cast vehicles.
class BulletRace
{
public:
    BulletRace()
        : dispatcher(&configuration), broadphase(btVector3(-300, -300, -300), btVector3(300, 300, 300)),
          world(&dispatcher, &broadphase, &solver, &configuration),
          floorShape(btVector3(150.0f, 1.0f, 150.0f)), boxShape(btVector3(0.5f, 0.5f, 0.5f)),
          chassisShape(btVector3(1.0f, 0.5f, 2.0f)), raycaster(&world)
    {
        world.setGravity(btVector3(0, -kGravity, 0));
        Add(&floorShape, btVector3(0.0f, -1.0f, 0.0f), 0.0f);
        for (int i = 0; i < kBoxes; ++i)
            Add(&boxShape, BoxAt(i), 0.0f);
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 30.0f;
        tuning.m_suspensionCompression = 4.0f;
        tuning.m_suspensionDamping = 4.0f;
        // Bullet's default bound of 6,000 per wheel would not carry 1,000 kg under gravity 30.
        tuning.m_maxSuspensionForce = 1.0e6f;
        for (int i = 0; i < kVehicles; ++i)
        {
            btRigidBody* chassis = Add(&chassisShape, VehicleAt(i), 1000.0f);
            chassis->setActivationState(DISABLE_DEACTIVATION);
            auto vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, &raycaster);
            vehicle->setCoordinateSystem(0, 1, 2);
            for (int w = 0; w < 4; ++w)
            {
                const btVector3 at(w % 2 == 0 ? 0.9f : -0.9f, -0.3f, w < 2 ? 1.5f : -1.5f);
                btWheelInfo& wheel = vehicle->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.6f,
                                                       0.5f, tuning, w < 2);
                wheel.m_rollInfluence = 0.1f;
            }
            world.addVehicle(vehicle.get());
            vehicles.push_back(std::move(vehicle));
        }
    }
    ~BulletRace()
    {
        for (auto& vehicle : vehicles)
            world.removeVehicle(vehicle.get());
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    btRigidBody* Add(btCollisionShape* shape, const btVector3& at, float mass)
    {
        btTransform place;
        place.setIdentity();
        place.setOrigin(at);
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f)
            shape->calculateLocalInertia(mass, inertia);
        states.push_back(std::make_unique<btDefaultMotionState>(place));
        bodies.push_back(std::make_unique<btRigidBody>(mass, states.back().get(), shape, inertia));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    void Frame()
    {
        for (auto& vehicle : vehicles)
        {
            // The kit vehicles' top speed and their full lock at speed.
            const float force = vehicle->getCurrentSpeedKmHour() / 3.6f < 30.0f ? 10000.0f : 0.0f;
            for (int w = 0; w < 4; ++w)
                vehicle->applyEngineForce(force, w);
            vehicle->setSteeringValue(kMinSteering, 0);
            vehicle->setSteeringValue(kMinSteering, 1);
        }
        world.stepSimulation(kStep, 0, kStep);
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btAxisSweep3 broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape floorShape;
    btBoxShape boxShape;
    btBoxShape chassisShape;
    btDefaultVehicleRaycaster raycaster;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
};

void KitVehicleSteps(benchmark::State& state)
{
    KitRace race;
    for (auto _ : state)
        race.Frame();
}
BENCHMARK(KitVehicleSteps)->Unit(benchmark::kMicrosecond);

void BulletRaycastVehicleSteps(benchmark::State& state)
{
    BulletRace race;
    for (auto _ : state)
        race.Frame();
}
BENCHMARK(BulletRaycastVehicleSteps)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {{"KitVehicleSteps", "BulletRaycastVehicleSteps"}});
}
