// What a homing projectile's step costs against the bare work under it: 100 projectiles each asking their
// target, the ground and the world's extents and moving their bodies, against 100 bare moves of the same
// bodies.
#include "BenchInterfaces.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/components/physics/KYNProjectilePhysComponent.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeProjectileBase.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynphysics/PhysicsIsPositionInBoundsMsg.h"
#include "platform/physics/hkBaseSystem.h"

#include "database/TMapMappedObjects.h"
#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/IsDead.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kProjectiles = 100;
constexpr KYNOBJID kFirstProjectile = 1000;
constexpr KYNOBJID kTarget = 5;
// No object is created under this ID. It is only passed to the projectiles as a number.
constexpr KYNOBJID kCaster = 6;

// The physics interface as far as projectiles ask it: the world, the ground far below, every point inside.
class ProjectilePhysics : public QuietInterface
{
public:
    ProjectilePhysics() : QuietInterface(KYN_INTERFACE_PHYSICS) {}
    // The return value tells the sender whether the message was answered. For the bounds question
    // it is the whole answer, as no field is written.
    bool iSendMessage(BaseMessage* message) override
    {
        switch (message->msgID)
        {
        case PhysicsGetWorldMsg::kID:
            static_cast<PhysicsGetWorldMsg*>(message)->world = world;
            return true;
        case PhysicsGetHeightMsg::kID:
            // The projectiles fly at y = 5, so the ground is 105 units below them and a step does
            // not end in a hit on it.
            static_cast<PhysicsGetHeightMsg*>(message)->y = -100.0f;
            return true;
        case PhysicsIsPositionInBoundsMsg::kID:
            return true;
        default:
            return false;
        }
    }
    // Borrowed from ProjectileWorld, which sets it once the world is initialised. It is null until
    // then, so no projectile may be started earlier.
    PeGameWorld* world = nullptr;
};

// The game-object interface without game data, answering the projectiles' physics row with a sphere.
class ProjectileObjects : public BenchInterface
{
public:
    using BenchInterface::BenchInterface;
    // The row message is caught before the base class sees it, and everything else is passed on.
    // The same row is given out whatever table or key was asked for.
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == KYNMsg5001::kID)
        {
            static_cast<KYNMsg5001*>(message)->row = &row;
            return true;
        }
        return BenchInterface::iSendMessage(message);
    }
    TMapTableColumns row;
};

// The target: alive, far ahead, two units tall.
class TargetComponent : public KYNComponent
{
public:
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        static const IsDead dead;
        static const ::GetPosition position;
        static const GetBoundingInfo bounds;
        RegisterMessage(dead, &TargetComponent::Answer);
        RegisterMessage(position, &TargetComponent::Answer);
        RegisterMessage(bounds, &TargetComponent::Answer);
    }
    // IsDead has no branch of its own: it is answered with true and its fields stay as the sender
    // built them. The same holds for the fields of GetBoundingInfo other than the height.
    bool Answer(GameMessageBase& message)
    {
        // At a speed of 0.01 a step of 0.016 s covers 0.00016 units, so a target 100000 units
        // ahead is about 625 million steps away. The projectiles keep homing for the whole run and
        // do not arrive.
        if (message.messageID == ::GetPosition::kID)
            static_cast<::GetPosition&>(message).pos = NiPoint3(0.0f, 5.0f, 100000.0f);
        else if (message.messageID == GetBoundingInfo::kID)
            static_cast<GetBoundingInfo&>(message).height = 2.0f;
        return true;
    }
};

class ProjectileWorld
{
public:
    ProjectileWorld() : iface(&table)
    {
        for (KYNMainInterface* neighbour :
             std::initializer_list<KYNMainInterface*>{&config, &resources, &physics, &network, &ui, &render})
            table.RegisterInterface(neighbour);
        table.RegisterInterface(&iface);
        // The radius is in the row before the interface starts and before any projectile exists,
        // so whatever reads the row while a projectile starts finds 0.5.
        iface.row[u"PhysicsComponent"][u"playerRadius"].SetFloat(0.5f);
        iface.Startup();
        // The base system has to be up before a physics world is made and goes down after that
        // world is gone. The empty callback discards the messages it reports.
        hkBaseSystem::init([](uint32_t, const char*) {});
        world = std::make_unique<PeGameWorld>();
        world->init(10.0f, 10000.0f);
        physics.world = world.get();
        auto target = std::make_unique<KYNGameObject>(kTarget, KynNameValue(), -1, 0, &table);
        auto component = std::make_unique<TargetComponent>();
        KYNComponent* raw = component.get();
        target->AddComponent(std::move(component));
        target->StartComponent(raw);
        // The target enters before the projectiles that refer to it by ID, so it can be found from
        // their first step on.
        Enter(std::move(target));
        for (int i = 0; i < kProjectiles; ++i)
        {
            const KYNOBJID id = kFirstProjectile + static_cast<KYNOBJID>(i);
            auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0, &table);
            // The projectiles stand side by side at x = 0 to 99, all at y = 5 and z = 0, and move
            // slowly along z towards the target.
            auto owned = std::make_unique<KYNProjectilePhysComponent>(
                1, NiPoint3(static_cast<float>(i), 5.0f, 0.0f), 1.0f, 0.0f, 0.0f, 0.0f, u"",
                NiPoint3(0.0f, 0.0f, 0.01f), kCaster, KYNProjectilePhysComponent::kStraight, 1.0e6f, 0,
                &table);
            KynNameValue config;
            // The target's ID reaches the projectile through its config data, which is loaded
            // before the component is started.
            config.SetBool(u"projectile_skillcast", true);
            config.SetInt64(u"projectile_target", kTarget);
            owned->LoadConfigData(config);
            // The pointer is stored before the move empties owned, and back() then names the same
            // component for StartComponent. The vector owns nothing: the objects do.
            projectiles.push_back(owned.get());
            object->AddComponent(std::move(owned));
            object->StartComponent(projectiles.back());
            Enter(std::move(object));
        }
    }
    // The objects go first, because their bodies are in the physics world. The world is then reset
    // by hand, since leaving it to the member's destruction would put it after quit().
    ~ProjectileWorld()
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
        world.reset();
        hkBaseSystem::quit();
    }
    void Enter(std::unique_ptr<KYNGameObject> object)
    {
        // The ID is read before the release below, which leaves the unique_ptr empty. After the
        // release the raw pointer in the message is the only hold on the object.
        GameMsgWrapper<AddObject> add(object->GetObjectID());
        add.msg.object = object.release();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
    }

    KYNInterfaceTable table;
    QuietInterface config{KYN_INTERFACE_CONFIG}, resources{KYN_INTERFACE_RESMGR},
        network{KYN_INTERFACE_NETWORK}, ui{KYN_INTERFACE_UI}, render{KYN_INTERFACE_RENDER};
    ProjectilePhysics physics;
    ProjectileObjects iface;
    std::unique_ptr<PeGameWorld> world;
    std::vector<KYNProjectilePhysComponent*> projectiles;
};

void BM_HundredHomingSteps(benchmark::State& state)
{
    ProjectileWorld world;
    for (auto _ : state)
    {
        // StepProjectile is called directly, so neither the interface's frame work nor a step of
        // the physics world is in the timing.
        for (KYNProjectilePhysComponent* projectile : world.projectiles)
            projectile->StepProjectile(0.016f);
    }
    // One iteration counts as 100 items, so the reported rate is per projectile. The cast makes
    // the product 64 bits wide.
    state.SetItemsProcessed(int64_t(state.iterations()) * kProjectiles);
}
BENCHMARK(BM_HundredHomingSteps)->Unit(benchmark::kMicrosecond);

// The reference: the same bodies moved by the same small step, nothing asked.
void BM_HundredBareBodyMoves(benchmark::State& state)
{
    ProjectileWorld world;
    float z = 0.0f;
    for (auto _ : state)
    {
        // The step is the one the homing projectiles make, 0.01 units per second times 0.016 s. It
        // is added once per iteration, so all 100 bodies move to the same z.
        z += 0.00016f;
        for (KYNProjectilePhysComponent* projectile : world.projectiles)
        {
            // Reading the position is part of the reference. It also keeps x and y, so each body
            // moves along its own line.
            const NiPoint3 at = projectile->GetPosition();
            projectile->GetBody()->setNiPosition(NiPoint3(at.x, at.y, z));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kProjectiles);
}
BENCHMARK(BM_HundredBareBodyMoves)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Both benchmarks handle 100 projectiles per iteration, so their ratio holds for a single
    // projectile as well.
    return KynBenchRatios::Main(argc, argv, {{"BM_HundredHomingSteps", "BM_HundredBareBodyMoves"}});
}
