// One step of the character-style vehicle against one step of the walking character, each alone in the zone
// scene (a floor with 1,000 fixed boxes) at 1/60 s; the vehicle's step includes its five probe rays through
// the physics interface. The ratio is printed after the table (about 4.5 here: some 19 us of CPU for the
// vehicle's step against 6.5 us for the character's on a busy machine).
#include "kyngame/KYNGameObject.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeCharacterBase.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeVehicleBase.h"
#include "kynphysics/testing/PhysicsRayAnswer.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int kBoxes = 1000;
constexpr float kSpacing = 8.0f;
constexpr float kStep = 1.0f / 60.0f;
constexpr KYNOBJID kOwner = 1000;

// An owner that answers none of the character's questions.
class SilentOwner : public KYNGameObject
{
public:
    explicit SilentOwner(KYNOBJID id) : KYNGameObject(id, KynNameValue(), 1, 0) {}
    int32_t iSendMessage(GameMessageBase&) override { return 0; }
};

// The zone on the physics stand-in, its physics interface answering rays from the zone's world.
class Zone
{
public:
    Zone()
    {
        hkBaseSystem::init([](uint32_t, const char*) {});
        GetKYNInterfaceTable().Reset();
        world.init(50.0f, 10000.0f);
        physics.world = &world;
        physics.keepRays = false;
        GetKYNInterfaceTable().RegisterInterface(&physics);
        auto* floor = new hkpBoxShape(hkVector4(200.0f, 0.5f, 200.0f), 0.0f);
        Add(floor, hkVector4(128.0f, -0.5f, 128.0f));
        floor->removeReference();
        auto* box = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f), 0.0f);
        for (int i = 0; i < kBoxes; ++i)
            Add(box, hkVector4(float(i % 32) * kSpacing + 2.0f, 0.5f, float(i / 32) * kSpacing + 2.0f));
        box->removeReference();
    }
    ~Zone()
    {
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
    PhysicsRayAnswer physics;
};

void VehicleStep(benchmark::State& state)
{
    Zone zone;
    PeVehicleBase vehicle(&zone.world, PeVehicleBase::kBox, 0u, VehicleMotionParams::Ground(), kOwner);
    vehicle.CreatePhantom(kOwner, NiPoint3(6.0f, 0.02f, 6.0f));
    vehicle.SetTimestep(kStep);
    int32_t step = 0;
    for (auto _ : state)
    {
        // Driving and turning, so the vehicle circles among the boxes; the way back keeps it in the scene.
        const float throttle = (step++ / 600) % 2 == 0 ? -1.0f : 1.0f;
        benchmark::DoNotOptimize(vehicle.stepCharacter(0.5f, 0.0f, throttle, 0.0f, false, false));
    }
    vehicle.DestroyPhysics();
}
BENCHMARK(VehicleStep)->Unit(benchmark::kMicrosecond);

void CharacterStep(benchmark::State& state)
{
    Zone zone;
    SilentOwner owner(kOwner);
    PeCharacterBase character(&zone.world, 10.0f, 8.0f, 4.0f, 5.0f, 25.0f, 4.4f, 1.0f, 1.0471976f,
                              PeCharacterBase::kCapsule, 0u, kOwner);
    character.createCharacter(kOwner, NiPoint3(6.0f, -1.0f, 6.0f), true);
    character.setTimestep(kStep);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(
            character.stepCharacter(&owner, 0.0f, 0.02f, 0.0f, 1.0f, false, false, 1.0f, false, true, false));
    }
    character.destroyCharacter();
}
BENCHMARK(CharacterStep)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {{"VehicleStep", "CharacterStep"}});
}
