// The walking characters of a zone: stepCharacter of 100 characters at two sub-steps of 1/60 s over a floor
// with 1,000 fixed boxes, against Bullet's own kinematic character controller (a ghost object with a capsule)
// stepping 100 characters twice over the same scene; the ratio is printed after the table (about 1.0 here,
// some 1.2 to 1.9 ms for the frame's 200 steps on a machine busy with other builds). The capsule's core is its
// segment and its radius the margin, as Bullet's own capsule is made, so that most contacts are the distance
// between cores and only deep ones need a penetration search; what is left is mostly Bullet's pair tests and
// sweeps and placing each phantom once a step among the boxes and the other 99 phantoms.
#include "kyngame/KYNGameObject.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeCharacterBase.h"
#include "kynphysics/PeGameWorld.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kCharacters = 100;
constexpr int kSubSteps = 2;
constexpr float kSubStep = 1.0f / 60.0f;
constexpr int kBoxes = 1000;
constexpr float kSpacing = 8.0f;

// Where the scene's boxes stand (a 32 x 32 grid) and where the characters start (between them).
btVector3 BoxAt(int i)
{
    return btVector3(float(i % 32) * kSpacing + 2.0f, 0.5f, float(i / 32) * kSpacing + 2.0f);
}

btVector3 CharacterAt(int i)
{
    return btVector3(float(i % 10) * kSpacing * 3.0f + 6.0f, 0.0f, float(i / 10) * kSpacing * 3.0f + 6.0f);
}

// An owner that answers none of the character's questions.
class SilentOwner : public KYNGameObject
{
public:
    explicit SilentOwner(KYNOBJID id) : KYNGameObject(id, KynNameValue(), 1, 0) {}
    int32_t iSendMessage(GameMessageBase&) override { return 0; }
};

// The zone on the physics stand-in with its walking characters.
class KitZone
{
public:
    KitZone()
    {
        hkBaseSystem::init([](uint32_t, const char*) {});
        GetKYNInterfaceTable().Reset();
        world.init(50.0f, 10000.0f);
        auto* floor = new hkpBoxShape(hkVector4(200.0f, 0.5f, 200.0f), 0.0f);
        Add(floor, hkVector4(128.0f, -0.5f, 128.0f));
        floor->removeReference();
        auto* box = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f), 0.0f);
        for (int i = 0; i < kBoxes; ++i)
        {
            const btVector3 at = BoxAt(i);
            Add(box, hkVector4(at.x(), at.y(), at.z()));
        }
        box->removeReference();
        for (int i = 0; i < kCharacters; ++i)
        {
            const btVector3 at = CharacterAt(i);
            owners.push_back(std::make_unique<SilentOwner>(KYNOBJID(1000 + i)));
            characters.push_back(std::make_unique<PeCharacterBase>(
                &world, 10.0f, 8.0f, 4.0f, 5.0f, 25.0f, 4.4f, 1.0f, 1.0471976f, PeCharacterBase::kCapsule, 0u,
                KYNOBJID(1000 + i)));
            characters.back()->createCharacter(KYNOBJID(1000 + i), NiPoint3(at.x(), -1.0f, at.z()), true);
        }
    }
    ~KitZone()
    {
        characters.clear();
        owners.clear();
        world.shutdown();
        GetKYNInterfaceTable().Reset();
        hkBaseSystem::quit();
    }
    void Add(const hkpShape* shape, const hkVector4& at)
    {
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_position = at;
        info.m_motionType = hkpMotion::MOTION_FIXED;
        auto* body = new hkpRigidBody(info);
        world.getWorld()->addEntity(body);
        body->removeReference();
    }

    PeGameWorld world;
    std::vector<std::unique_ptr<SilentOwner>> owners;
    std::vector<std::unique_ptr<PeCharacterBase>> characters;
};

// The same zone as a plain Bullet world with its own kinematic characters.
class BulletZone
{
public:
    BulletZone()
        : dispatcher(&configuration), broadphase(btVector3(-300, -300, -300), btVector3(600, 300, 600)),
          world(&dispatcher, &broadphase, &solver, &configuration),
          floorShape(btVector3(200.0f, 0.5f, 200.0f)), boxShape(btVector3(0.5f, 0.5f, 0.5f)),
          capsule(1.0f, 2.4f)
    {
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
        world.setGravity(btVector3(0, -50, 0));
        Add(&floorShape, btVector3(128.0f, -0.5f, 128.0f));
        for (int i = 0; i < kBoxes; ++i)
            Add(&boxShape, BoxAt(i));
        for (int i = 0; i < kCharacters; ++i)
        {
            auto ghost = std::make_unique<btPairCachingGhostObject>();
            btTransform start;
            start.setIdentity();
            start.setOrigin(CharacterAt(i) + btVector3(0.0f, 2.2f, 0.0f));
            ghost->setWorldTransform(start);
            ghost->setCollisionShape(&capsule);
            ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
            auto controller = std::make_unique<btKinematicCharacterController>(ghost.get(), &capsule, 0.35f);
            controller->setGravity(btVector3(0, -50, 0));
            world.addCollisionObject(ghost.get(), btBroadphaseProxy::CharacterFilter,
                                     btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
            ghosts.push_back(std::move(ghost));
            controllers.push_back(std::move(controller));
        }
    }
    ~BulletZone()
    {
        for (auto& ghost : ghosts)
            world.removeCollisionObject(ghost.get());
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    void Add(btCollisionShape* shape, const btVector3& at)
    {
        btTransform place;
        place.setIdentity();
        place.setOrigin(at);
        states.push_back(std::make_unique<btDefaultMotionState>(place));
        bodies.push_back(std::make_unique<btRigidBody>(0.0f, states.back().get(), shape));
        world.addRigidBody(bodies.back().get());
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btAxisSweep3 broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btGhostPairCallback ghostCallback;
    btBoxShape floorShape;
    btBoxShape boxShape;
    btCapsuleShape capsule;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;
    std::vector<std::unique_ptr<btKinematicCharacterController>> controllers;
};

void StepCharacters(benchmark::State& state)
{
    KitZone zone;
    for (auto _ : state)
    {
        for (int sub = 0; sub < kSubSteps; ++sub)
        {
            for (size_t i = 0; i < zone.characters.size(); ++i)
            {
                PeCharacterBase& character = *zone.characters[i];
                character.setTimestep(kSubStep);
                // Walking forward while turning slowly, so each one sweeps a circle among the boxes.
                benchmark::DoNotOptimize(character.stepCharacter(
                    zone.owners[i].get(), 0.0f, 0.02f, 0.0f, 1.0f, false, false, 1.0f, false, true, false));
            }
        }
    }
}
BENCHMARK(StepCharacters)->Unit(benchmark::kMicrosecond);

void BulletKinematicCharacters(benchmark::State& state)
{
    BulletZone zone;
    float heading = 0.0f;
    for (auto _ : state)
    {
        for (int sub = 0; sub < kSubSteps; ++sub)
        {
            heading += 0.02f;
            const btVector3 walk(std::sin(heading) * 10.0f * kSubStep, 0.0f,
                                 std::cos(heading) * 10.0f * kSubStep);
            for (auto& controller : zone.controllers)
            {
                controller->setWalkDirection(walk);
                controller->updateAction(&zone.world, kSubStep);
            }
        }
    }
}
BENCHMARK(BulletKinematicCharacters)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {{"StepCharacters", "BulletKinematicCharacters"}});
}
