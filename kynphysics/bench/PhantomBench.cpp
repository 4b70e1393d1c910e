// Phantoms in a world of the game: a proximity phantom's move among 1,000 bodies against Bullet's own
// broad-phase update of a ghost object of the same sphere among the same boxes, and a world step with 200
// moving phantoms that have overlap listeners against the same step without them; ratios printed after the
// table.
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeGroupFilter.h"
#include "kynphysics/PePhantomBase.h"
#include "kynphysics/PeProximityPhantomBase.h"
#include "kynphysics/PeUserData.h"
#include "kynphysics/testing/PhysicsWorldAnswer.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kBodies = 1000;
constexpr int kPhantoms = 200;
constexpr float kRadius = 4.0f;
// The proximity monitor's phantom word.
constexpr uint32_t kProximityInfo = 0x44000A04u;
constexpr uint32_t kControllableGroup = 14;

// Boxes on a 32 x 32 grid 3 apart, and the places a sensor visits among them.
hkVector4 Grid(int i)
{
    return hkVector4(float(i % 32) * 3.0f, 0.0f, float(i / 32) * 3.0f);
}

hkVector4 Path(int step)
{
    const int at = step % 256;
    return hkVector4(float(at % 16) * 5.7f + 1.0f, 0.5f, float(at / 16) * 5.3f + 1.0f);
}

// The first group whose bodies the filter lets meet a collidable of the word.
uint32_t GroupMeeting(uint32_t info, uint32_t extraBits)
{
    PeGroupFilter* filter = PeGroupFilter::CreateDefault();
    uint32_t found = 1;
    for (uint32_t group = 1; group < 26; ++group)
    {
        if (filter->IsCollisionEnabled(info, group | extraBits))
        {
            found = group;
            break;
        }
    }
    filter->removeReference();
    return found;
}

// A game world with a thousand fixed unit boxes of objects 1 to 1000, answered to the world request; game
// messages go nowhere in particular but are counted.
class GameObjectsSink : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage*) override
    {
        ++received;
        return true;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_GAMEOBJ; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    int64_t received = 0;
};

class BenchWorld
{
public:
    explicit BenchWorld(uint32_t bodyInfo)
    {
        hkBaseSystem::init([](uint32_t, const char*) {});
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&m_answer);
        GetKYNInterfaceTable().RegisterInterface(&objects);
        world.init(0.0f, 10000.0f);
        m_answer.world = &world;
        auto* box = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f), 0.0f);
        m_records.resize(kBodies);
        for (int i = 0; i < kBodies; ++i)
        {
            hkpRigidBodyCinfo info;
            info.m_shape = box;
            info.m_position = Grid(i);
            info.m_motionType = hkpMotion::MOTION_FIXED;
            info.m_collisionFilterInfo = bodyInfo;
            auto* body = new hkpRigidBody(info);
            m_records[size_t(i)] = PeUserData{0, KYNOBJID(i + 1), 0};
            body->setUserData(reinterpret_cast<uintptr_t>(&m_records[size_t(i)]));
            world.getWorld()->addEntity(body);
            body->removeReference();
        }
        box->removeReference();
    }
    ~BenchWorld()
    {
        world.shutdown();
        GetKYNInterfaceTable().Reset();
        hkBaseSystem::quit();
    }

    PeGameWorld world;
    GameObjectsSink objects;

private:
    PhysicsWorldAnswer m_answer;
    std::vector<PeUserData> m_records;
};

void ProximityMoveTo(benchmark::State& state)
{
    BenchWorld bench(GroupMeeting(kProximityInfo, 0));
    PeProximityPhantomBase proximity(&bench.world, kRadius, 3, PeProximityPhantomBase::kShapeMode,
                                     kProximityInfo);
    proximity.Create(5000, PeUserData::kProximity, 0, NiPoint3(1, 0.5f, 1));
    int step = 0;
    size_t inside = 0;
    for (auto _ : state)
    {
        const hkVector4 to = Path(step++);
        proximity.MoveTo(NiPoint3(to.x, to.y, to.z));
        inside += proximity.GetOverlapSet()->size();
    }
    state.counters["inside"] = benchmark::Counter(double(inside) / double(step));
    proximity.DestroyPhantom();
}
BENCHMARK(ProximityMoveTo);

// Bullet alone: the same boxes as static objects, a pair-caching ghost of the same sphere, moved and its
// bounds brought into the broad phase, which finds the pairs that began and ended.
void BulletGhostAabbUpdate(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    // Every pair that ended is dropped in the same update, so the ghost's list is as exact as the proximity
    // set (by default Bullet drops a tenth of them a call).
    broadphase.m_cupdates = 100;
    btGhostPairCallback ghostPairs;
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<std::unique_ptr<btCollisionObject>> boxes;
    for (int i = 0; i < kBodies; ++i)
    {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&box);
        const hkVector4 at = Grid(i);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        boxes.push_back(std::move(object));
    }
    btSphereShape sphere(kRadius);
    btPairCachingGhostObject ghost;
    ghost.setCollisionShape(&sphere);
    ghost.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    ghost.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(1, 0.5f, 1)));
    world.addCollisionObject(&ghost, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::StaticFilter);
    int step = 0;
    size_t inside = 0;
    for (auto _ : state)
    {
        const hkVector4 to = Path(step++);
        ghost.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(to.x, to.y, to.z)));
        world.updateSingleAabb(&ghost);
        broadphase.calculateOverlappingPairs(&dispatcher);
        inside += size_t(ghost.getNumOverlappingObjects());
    }
    state.counters["inside"] = benchmark::Counter(double(inside) / double(step));
    world.removeCollisionObject(&ghost);
    for (auto& object : boxes)
        world.removeCollisionObject(object.get());
}
BENCHMARK(BulletGhostAabbUpdate);

// 200 capsule phantoms of the controllable-physics kind, each moved along its own offset of the path, then
// one step of the world.
void StepMovingPhantoms(benchmark::State& state, bool listeners)
{
    BenchWorld bench(GroupMeeting(kControllableGroup, PePhantomBase::kMarkedBit) | PePhantomBase::kMarkedBit);
    std::vector<std::unique_ptr<PePhantomBase>> phantoms;
    for (int i = 0; i < kPhantoms; ++i)
    {
        auto phantom = std::make_unique<PePhantomBase>(KYNOBJID(10000 + i), true);
        const hkVector4 at = Path(i);
        phantom->CreateCapsulePhantom(2.0f, 0.5f, NiPoint3(at.x, at.y, at.z), kControllableGroup,
                                      NiQuaternion::IDENTITY, true);
        if (listeners)
            phantom->AddOverlapListener(false, false);
        phantoms.push_back(std::move(phantom));
    }
    int step = 0;
    for (auto _ : state)
    {
        ++step;
        for (int i = 0; i < kPhantoms; ++i)
        {
            const hkVector4 to = Path(step + i * 3);
            phantoms[size_t(i)]->SetPosition(NiPoint3(to.x, to.y, to.z));
        }
        bench.world.getWorld()->stepDeltaTime(1.0f / 30.0f);
    }
    state.counters["messages"] = benchmark::Counter(double(bench.objects.received) / double(step));
    phantoms.clear();
}
BENCHMARK_CAPTURE(StepMovingPhantoms, WithListeners, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StepMovingPhantoms, WithoutListeners, false)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(
        argc, argv,
        {{"ProximityMoveTo", "BulletGhostAabbUpdate"},
         {"StepMovingPhantoms/WithListeners", "StepMovingPhantoms/WithoutListeners"}});
}
