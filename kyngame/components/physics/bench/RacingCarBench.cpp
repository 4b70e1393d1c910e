// What a race's cars cost per frame against the bare work under them: the Run of 12 racing cars (the kit's
// step left out, as the physics interface runs it) against reading the same 12 chassis states (position,
// rotation and both velocities) straight from their vehicle controllers.
#include "BenchInterfaces.h"
#include "PhysicsBenchInterfaces.h"

#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/components/physics/KYNHavokVehiclePhysicsComponent.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeHavokVehicleBase.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynphysics/testing/KitVehicleTuning.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/HKXLoaded.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace
{
constexpr int kCars = 12;
constexpr KYNOBJID kFirstCar = 3000;

// The game-object interface with the kit's car as every VehiclePhysics row.
class RowInterface : public BenchInterface
{
public:
    RowInterface(KYNInterfaceTable* table) : BenchInterface(table)
    {
        KynNameValue columns = KitVehicleTuning();
        // The file name is added before the copy below, so it lands in the row together with the
        // tuning values.
        columns.SetWString(u"hkxFilename", u"racecar.hkx");
        for (const auto& [key, value] : columns.GetEntries())
        {
            mRow[u"VehiclePhysics"][key] = value;
        }
    }
    // Every car gets this one row, whichever it asks for. The pointer leads to a member, so it is
    // valid as long as the interface.
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == KYNMsg5001::kID)
        {
            static_cast<KYNMsg5001*>(message)->row = &mRow;
            return true;
        }
        return BenchInterface::iSendMessage(message);
    }

private:
    TMapTableColumns mRow;
};

// Twelve cars on a floor of the stand-in world, settled on their wheels.
class RaceWorld
{
public:
    // The physics world must be ready and known to the physics interface before the first car is
    // added, and the floor must be in it before the cars are stepped down onto it.
    RaceWorld() : iface(&table)
    {
        for (KYNMainInterface* neighbour : std::initializer_list<KYNMainInterface*>{
                 &config, &resources, &input, &physics, &camera, &sound, &level, &network, &ui, &render})
        {
            table.RegisterInterface(neighbour);
        }
        table.RegisterInterface(&iface);
        iface.Startup();
        hkBaseSystem::init([](uint32_t, const char*) {});
        world = std::make_unique<PeGameWorld>();
        world->init(30.0f, 2000.0f);
        physics.world = world.get();
        // The box takes half extents, so the floor is 600 by 2 by 600 units. With its centre at y
        // = -1 its top lies at y = 0.
        auto* shape = new hkpBoxShape(hkVector4(300.0f, 1.0f, 300.0f), 0.0f);
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_position = hkVector4(0.0f, -1.0f, 0.0f);
        info.m_motionType = hkpMotion::MOTION_FIXED;
        info.m_collisionFilterInfo = 3;
        floor = new hkpRigidBody(info);
        // The body holds its own reference to the shape, so the one from new is given up here. The
        // floor's own first reference is kept until the destructor.
        shape->removeReference();
        world->getWorld()->addEntity(floor);
        for (int i = 0; i < kCars; ++i)
        {
            // The cars stand 8 units apart, from x = 0 to x = 88, well inside the floor's edge at
            // 300. Their chassis are 2 units wide, which leaves 6 units between neighbours, so
            // they do not touch.
            cars.push_back(&Add(kFirstCar + static_cast<KYNOBJID>(i), 8.0f * static_cast<float>(i)));
        }
        // Sixty steps of 1/60 s give the cars one second to drop from y = 1.2 and come to rest.
        // This happens before the timing, so the benchmarks start from a settled state.
        for (int step = 0; step < 60; ++step)
        {
            world->getWorld()->stepDeltaTime(1.0f / 60.0f);
        }
    }
    // The cars go before the world their chassis are in.
    ~RaceWorld()
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
        // The floor is taken out of the world before its last reference here is dropped, and both
        // happen while the world still exists.
        world->getWorld()->removeEntity(floor);
        floor->removeReference();
        world->shutdown();
        world.reset();
    }

    // Enters a car and then gives it its chassis, as if its model had just been loaded. The
    // returned reference is to a component the object owns, so it ends with the object.
    KYNHavokVehiclePhysicsComponent& Add(KYNOBJID id, float x)
    {
        auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0, &table);
        auto owned = std::make_unique<KYNHavokVehiclePhysicsComponent>(30, NiPoint3(x, 1.2f, 0.0f), 0.0f,
                                                                       0.0f, 0.0f, 1.0f, &table);
        // Taken before the move, which leaves owned empty.
        KYNHavokVehiclePhysicsComponent& car = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&car);
        GameMsgWrapper<AddObject> add(id);
        add.msg.object = object.release();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        auto* body = new PeRigidBodyBase();
        body->Init(world.get(), id);
        body->createRigidBodyFromShape(new hkpBoxShape(hkVector4(1.0f, 0.5f, 2.0f), 0.0f), NiPoint3::ZERO, 12,
                                       false, false, NiQuaternion::IDENTITY);
        // The message is addressed by ID, so it can only be sent once the object has been entered
        // above.
        GameMsgWrapper<HKXLoaded> loaded(id);
        loaded.msg.objNode = body;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &loaded, KYN_MSG_SITE);
        // Whatever body the message still holds after delivery is deleted here. If the receiver
        // has taken it and cleared the field, this deletes null, which does nothing.
        delete loaded.msg.objNode;
        return car;
    }

    // Tells whether every car has both a vehicle and a chassis. The base is tested first, because
    // the chassis is reached through it.
    bool Ready() const
    {
        for (const KYNHavokVehiclePhysicsComponent* car : cars)
        {
            if (car->GetVehicleBase() == nullptr || car->GetVehicleBase()->GetChassis() == nullptr)
            {
                return false;
            }
        }
        return true;
    }

    // The table is declared first and so destroyed last, after the interfaces registered in it.
    // The vector of cars only points to components that their objects own.
    KYNInterfaceTable table;
    QuietInterface config{KYN_INTERFACE_CONFIG}, resources{KYN_INTERFACE_RESMGR}, input{KYN_INTERFACE_INPUT},
        camera{KYN_INTERFACE_CAMERA}, sound{KYN_INTERFACE_SOUND}, level{KYN_INTERFACE_LEVEL},
        network{KYN_INTERFACE_NETWORK}, ui{KYN_INTERFACE_UI}, render{KYN_INTERFACE_RENDER};
    WorldInterface physics;
    RowInterface iface;
    std::unique_ptr<PeGameWorld> world;
    hkpRigidBody* floor = nullptr;
    std::vector<KYNHavokVehiclePhysicsComponent*> cars;
};

void BM_RunOfTwelveRacingCars(benchmark::State& state)
{
    RaceWorld race;
    // Cars without a vehicle would not do the work this benchmark is about, so it reports an error
    // instead of a time.
    if (!race.Ready())
    {
        state.SkipWithError("the cars have no vehicles");
        return;
    }
    uint32_t time = 0;
    for (auto _ : state)
    {
        // The clock moves on 16 ms per iteration, in line with the step of 0.016 s given to each
        // car.
        time += 16;
        // The world is not stepped inside the loop, so the time is that of the components' own
        // Run, with no simulation in it.
        for (KYNHavokVehiclePhysicsComponent* car : race.cars)
        {
            car->Run(time, 0.016f);
        }
    }
}
BENCHMARK(BM_RunOfTwelveRacingCars)->Unit(benchmark::kMicrosecond);

void BM_ReadTwelveChassisStates(benchmark::State& state)
{
    RaceWorld race;
    // The loop below follows the vehicle and chassis pointers without testing them, so it relies
    // on this check and on the return.
    if (!race.Ready())
    {
        state.SkipWithError("the cars have no vehicles");
        return;
    }
    for (auto _ : state)
    {
        for (const KYNHavokVehiclePhysicsComponent* car : race.cars)
        {
            // The chassis is looked up through the vehicle in every iteration, so the reference
            // includes that path and not just the four reads.
            const hkpRigidBody* chassis = car->GetVehicleBase()->GetChassis();
            // The values are handed to DoNotOptimize because nothing else uses them, and the
            // compiler could otherwise leave the reads out.
            benchmark::DoNotOptimize(chassis->getPosition());
            benchmark::DoNotOptimize(chassis->getRotation());
            benchmark::DoNotOptimize(chassis->getLinearVelocity());
            benchmark::DoNotOptimize(chassis->getAngularVelocity());
        }
    }
}
BENCHMARK(BM_ReadTwelveChassisStates)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    // Both benchmarks go over the same 12 cars per iteration, so the ratio is also the cost of one
    // car's Run in units of one state read.
    return KynBenchRatios::Main(argc, argv, {{"BM_RunOfTwelveRacingCars", "BM_ReadTwelveChassisStates"}});
}
