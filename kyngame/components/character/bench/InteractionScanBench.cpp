// What the local player's proximity scan costs: one scan of 200 interactable objects within 30 units, against
// sending the same 200 objects one GetPickType each through the game-object interface (the scan asks each
// object five to six such questions).
#include "BenchInterfaces.h"
#include "kyngame/GameDataReader.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMannikColors.h"
#include "kyngame/KYNMsg5002.h"
#include "kyngame/components/character/KYNCharacterComponent.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/DoesForwardTargetClicking.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPickType.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/IsInLocalCharProximty.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiNode.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <vector>

namespace
{
constexpr int kObjects = 200;
// The player's id lies outside the objects' range of 1000 to 1199.
constexpr KYNOBJID kPlayer = 1;
constexpr KYNOBJID kFirstObject = 1000;

// The game-object interface answering the area query from the objects the world placed, as physics would.
class AreaObjects : public BenchInterface
{
public:
    using BenchInterface::BenchInterface;
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == KYNMsg5002::kID)
        {
            // The set is copied into each query, so the scan's time includes copying 200 ids.
            static_cast<KYNMsg5002*>(message)->objectIDs = nearby;
            return true;
        }
        // Other messages, such as adding or deleting objects, still reach the real handling in the
        // base class.
        return BenchInterface::iSendMessage(message);
    }
    std::set<KYNOBJID> nearby;
};

// An NPC the player may talk to, as its render and physics components would answer.
class NearbyComponent : public KYNComponent
{
public:
    explicit NearbyComponent(NiPoint3 position) : mPosition(position), mNode(new NiNode())
    {
        NiTransform world;
        world.m_Translate = position;
        // The node gets the same position as mPosition, so GetNode and GetPosition agree on where
        // the object is.
        mNode->SetWorldTransform(world);
    }
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        static const GetPosition position;
        static const GetPickType pick;
        static const DoesForwardTargetClicking forwards;
        static const IsInLocalCharProximty proximity;
        static const GetNode node;
        RegisterMessage(node, &NearbyComponent::Answer);
        RegisterMessage(position, &NearbyComponent::Answer);
        RegisterMessage(pick, &NearbyComponent::Answer);
        RegisterMessage(forwards, &NearbyComponent::Answer);
        RegisterMessage(proximity, &NearbyComponent::Answer);
    }
    // One handler serves all five registered messages and tells them apart by id.
    // DoesForwardTargetClicking and IsInLocalCharProximity match no branch: they are reported as
    // handled with their fields left as the asker made them.
    bool Answer(GameMessageBase& message)
    {
        if (message.messageID == GetPosition::kID)
        {
            static_cast<GetPosition&>(message).pos = mPosition;
        }
        else if (message.messageID == GetNode::kID)
        {
            static_cast<GetNode&>(message).rnode = mNode;
        }
        else if (message.messageID == GetPickType::kID)
        {
            static_cast<GetPickType&>(message).ePickType = 2;
            static_cast<GetPickType&>(message).bIsPickable = true;
        }
        return true;
    }

private:
    NiPoint3 mPosition;
    NiNodePtr mNode;
};

// A game-object interface with 200 answering objects and a local player whose character component
// does the scanning. Both benchmarks build the same world, so they question the same objects.
class ScanWorld
{
public:
    ScanWorld() : iface(&table)
    {
        for (KYNMainInterface* neighbour :
             std::initializer_list<KYNMainInterface*>{&config, &camera, &level, &ui, &render})
        {
            table.RegisterInterface(neighbour);
        }
        table.RegisterInterface(&iface);
        iface.Startup();
        for (int i = 0; i < kObjects; ++i)
        {
            const KYNOBJID id = kFirstObject + static_cast<KYNOBJID>(i);
            // On a ring 5 to 25 units out, all of them within reach of the 30-unit query.
            const float distance = 5.0f + 0.1f * static_cast<float>(i);
            // Index 0 stands at 5.0 and index 199 at 24.9, all along the x axis. That makes
            // kFirstObject the nearest to the player at the origin, which the check before the
            // timed scan relies on.
            Add(Make(id, std::make_unique<NearbyComponent>(NiPoint3(distance, 0.0f, 0.0f))));
            objects.push_back(id);
            iface.nearby.insert(id);
        }
        auto player = Make(kPlayer, std::make_unique<NearbyComponent>(NiPoint3()));
        // The flag is set before the character component is started, so the component can already
        // see it in its startup.
        player->SetIsLocalPlayer(true);
        auto owned = std::make_unique<KYNCharacterComponent>(&table, &colours);
        character = owned.get();
        player->AddComponent(std::move(owned));
        player->StartComponent(character);
        Add(std::move(player));
    }
    ~ScanWorld()
    {
        // The objects are deleted while the interface, the table and the colours still exist, and
        // only then is the interface shut down.
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
    }

    std::unique_ptr<KYNGameObject> Make(KYNOBJID id, std::unique_ptr<KYNComponent> component)
    {
        auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0, &table);
        // The pointer is kept because component is empty after the move, and StartComponent needs
        // it once the object owns the component.
        KYNComponent* raw = component.get();
        object->AddComponent(std::move(component));
        object->StartComponent(raw);
        return object;
    }

    void Add(std::unique_ptr<KYNGameObject> object)
    {
        // The id has to be read before release() below, which leaves object null. From there the
        // message carries the only pointer to the object.
        GameMsgWrapper<AddObject> add(object->GetObjectID());
        add.msg.object = object.release();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
    }

    // Members are destroyed in reverse order, so the colours and the table, whose addresses the
    // character was given, outlast the interface that holds the objects.
    const KYNMannikColors colours{GameDataReader()};
    KYNInterfaceTable table;
    QuietInterface config{KYN_INTERFACE_CONFIG}, camera{KYN_INTERFACE_CAMERA}, level{KYN_INTERFACE_LEVEL},
        ui{KYN_INTERFACE_UI}, render{KYN_INTERFACE_RENDER};
    AreaObjects iface;
    std::vector<KYNOBJID> objects;
    KYNCharacterComponent* character = nullptr;
};

void BM_ProximityScanOfTwoHundredObjects(benchmark::State& state)
{
    ScanWorld world;
    // An untimed scan proves that the world works: if it did not pick the nearest object, the
    // benchmark reports an error instead of a meaningless time.
    world.character->UpdateObjectsByProximity();
    if (world.character->GetSelectedPotentialInteraction() != kFirstObject)
    {
        state.SkipWithError("the scan did not select the nearest object");
        return;
    }
    for (auto _ : state)
    {
        world.character->UpdateObjectsByProximity();
    }
}
BENCHMARK(BM_ProximityScanOfTwoHundredObjects)->Unit(benchmark::kMicrosecond);

// One pass sends 200 messages, one per object, so its time can be set directly against one scan of
// the same 200.
void BM_OneGetPickTypeEachThroughTheInterface(benchmark::State& state)
{
    ScanWorld world;
    for (auto _ : state)
    {
        for (const KYNOBJID id : world.objects)
        {
            GameMsgWrapper<GetPickType> pick(id);
            world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &pick, KYN_MSG_SITE);
            benchmark::DoNotOptimize(pick.msg.ePickType);
        }
    }
}
BENCHMARK(BM_OneGetPickTypeEachThroughTheInterface)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Logging is switched off before any world is built, so that log output does not count in the
    // times.
    GetKynLogger().Disable();
    // These strings repeat the names of the benchmark functions above and must change with them.
    return KynBenchRatios::Main(
        argc, argv, {{"BM_ProximityScanOfTwoHundredObjects", "BM_OneGetPickTypeEachThroughTheInterface"}});
}
