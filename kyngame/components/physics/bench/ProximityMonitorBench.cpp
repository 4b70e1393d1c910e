// What a game second of polling costs 500 proximity monitors, each with a polled radius and a plain one over
// two neighbours, against delivering one GetPosition to each of the 500 objects.
#include "BenchInterfaces.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/SetProximityRadius.h"
#include "kyngame/KYNComponent.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/physics/KYNProximityMonitorComponent.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <set>

namespace
{
constexpr int kObjects = 500;
constexpr KYNOBJID kFirst = 1000;

// Every phantom overlaps the object's two neighbours.
class NeighbourPhantoms : public ProximityPhantomFactory
{
    // The overlap set is fixed at construction and UpdatePosition leaves it alone, so no monitor
    // sees an object enter or leave during the timing. Object 1000 overlaps 1001 and 1002
    // throughout.
    class Phantom : public ProximityPhantom
    {
    public:
        explicit Phantom(KYNOBJID owner) : mOverlaps{owner + 1, owner + 2} {}
        void UpdatePosition(const NiPoint3&) override {}
        // The pointer leads to a member, so it is good only as long as the phantom lives.
        const std::set<KYNOBJID>* GetOverlapSet() const override { return &mOverlaps; }
        void SetDebugColor(int32_t, int32_t, int32_t, int32_t) override {}

    private:
        std::set<KYNOBJID> mOverlaps;
    };

public:
    // Only the owner's ID is taken from the request. Both radii of a monitor therefore get the
    // same two neighbours, whatever their size.
    std::unique_ptr<ProximityPhantom> Create(KYNInterfaceTable&, const Request& request) override
    {
        return std::make_unique<Phantom>(request.owner);
    }
};

// The object's place on a line, one unit apart.
class PositionComponent : public KYNComponent
{
public:
    explicit PositionComponent(float x) : mX(x) {}
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        static const GetPosition prototype;
        RegisterMessage(prototype, &PositionComponent::Answer);
    }

private:
    // The cast needs no check of the ID, because GetPosition is the only message registered for
    // this handler.
    bool Answer(GameMessageBase& message)
    {
        static_cast<GetPosition&>(message).pos = NiPoint3(mX, 0.0f, 0.0f);
        return true;
    }
    float mX;
};

class MonitorWorld
{
public:
    MonitorWorld() : iface(&table)
    {
        for (KYNMainInterface* neighbour : std::initializer_list<KYNMainInterface*>{
                 &config, &resources, &physics, &camera, &network, &level, &ui, &render, &iface})
        {
            table.RegisterInterface(neighbour);
        }
        iface.Startup();
        // The two extra objects have a position but no monitor. They are there for the last
        // monitors: object 1499 overlaps 1500 and 1501, which would otherwise not exist.
        for (int i = 0; i < kObjects + 2; ++i)
        {
            const KYNOBJID id = kFirst + i;
            auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), 1, 0, &table);
            auto position = std::make_unique<PositionComponent>(static_cast<float>(i));
            KYNComponent* started = position.get();
            object->AddComponent(std::move(position));
            object->StartComponent(started);
            if (i < kObjects)
            {
                // The monitor is added after the position component has started, so its owner can
                // already answer GetPosition. It gets a pointer to the shared phantom factory,
                // which it does not own.
                auto monitor = std::make_unique<KYNProximityMonitorComponent>(&table, &phantoms);
                started = monitor.get();
                object->AddComponent(std::move(monitor));
                object->StartComponent(started);
            }
            // The object has to be entered before its radii are set, since SetProximityRadius is
            // sent to its ID through the interface.
            GameMsgWrapper<AddObject> add(id);
            add.msg.object = object.release();
            table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
            if (i < kObjects)
            {
                // The first pass sets "talk" with radius 10 and no field of view, the second
                // "sight" with radius 5 and 120. The neighbours are 1 and 2 units away, so they
                // are within both distances.
                for (const float fov : {0.0f, 120.0f})
                {
                    GameMsgWrapper<SetProximityRadius> set(id);
                    set.msg.name = fov > 0.0f ? u"sight" : u"talk";
                    set.msg.radius = fov > 0.0f ? 5.0f : 10.0f;
                    set.msg.FOVradius = fov;
                    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &set, KYN_MSG_SITE);
                }
            }
        }
    }
    // Deleting the objects first lets the monitors go while the interface, the table and the
    // phantom factory still exist.
    ~MonitorWorld()
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
    }

    KYNInterfaceTable table;
    // Declared before the interface, so it is destroyed after it and outlives the monitors that
    // point to it.
    NeighbourPhantoms phantoms;
    QuietInterface config{KYN_INTERFACE_CONFIG}, resources{KYN_INTERFACE_RESMGR},
        physics{KYN_INTERFACE_PHYSICS}, camera{KYN_INTERFACE_CAMERA}, network{KYN_INTERFACE_NETWORK},
        level{KYN_INTERFACE_LEVEL}, ui{KYN_INTERFACE_UI}, render{KYN_INTERFACE_RENDER};
    BenchInterface iface;
    uint32_t now = 0;
};

void BM_AGameSecondOf500Monitors(benchmark::State& state)
{
    MonitorWorld world;
    for (auto _ : state)
    {
        // Sixty frames of 16 ms move the clock on by 960 ms, about one game second per iteration.
        // The clock carries on between iterations, so a timer that is due in one second is due
        // again in the next.
        for (int frame = 0; frame < 60; ++frame)
        {
            world.now += 16;
            // The frame goes through the interface, so its own work of running the objects is
            // counted along with the polling.
            world.iface.Run(world.now, 1.0f / 60.0f);
        }
    }
}
BENCHMARK(BM_AGameSecondOf500Monitors)->Unit(benchmark::kMicrosecond);

void BM_500GetPositionDeliveries(benchmark::State& state)
{
    MonitorWorld world;
    for (auto _ : state)
    {
        for (int i = 0; i < kObjects; ++i)
        {
            // The message is built anew and addressed by ID each time, so the reference includes
            // finding the object as well as the handler's answer. The two objects without a
            // monitor are left out.
            GameMsgWrapper<GetPosition> get(kFirst + i);
            world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &get, KYN_MSG_SITE);
            benchmark::DoNotOptimize(get.msg.pos);
        }
    }
}
BENCHMARK(BM_500GetPositionDeliveries)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Log output is switched off first, as it would otherwise be timed with the frames.
    GetKynLogger().Disable();
    return KynBenchRatios::Main(argc, argv, {{"BM_AGameSecondOf500Monitors", "BM_500GetPositionDeliveries"}});
}
