// Replica traffic for a few objects as the server sends it, through the client's ghost handling into the
// objects' components: each step of the input constructs, serialises or destroys a replica of one of four
// object ids, or lets a frame or the delete queue's grace pass. The object loader makes each object with a
// ghost component and components that read replica data. Whatever the order, an id names one object at most,
// in the world or in the delete queue, and a replica is the current ghost of one object at most; once every
// object and ghost is gone, so is every count of ghosted objects.
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5034.h"
#include "kyngame/components/character/CharacterComponentCreators.h"
#include "kyngame/components/character/KYNGhostComponent.h"
#include "kyngame/components/combat/KYNDestroyableComponent.h"
#include "kyngame/components/inventory/KYNChestComponent.h"
#include "kyngame/components/inventory/KYNCollectibleComponent.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kynnetclient/KynClientGhostManager.h"
#include "kynnetclient/NetGhostObject.h"
#include "kynnetclient/NetworkAssignGhostObjectMsg.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/BitStream.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// Ids of objects the server replicates (the high word outside the client's own ranges).
constexpr KYNOBJID kFirstID = 0x0800000000000000ull;
constexpr size_t kObjects = 4;
constexpr uint32_t kFrameMs = 100;
// Past the delete queue's grace of 30,000 ms.
constexpr uint32_t kGraceMs = 30001;

class GameObjects : public KYNGameObjInterface
{
public:
    using KYNGameObjInterface::KYNGameObjInterface;
    // No game data: templates have no component rows, so objects get what the loader's creators give all.
    void CreateDataCache() override {}
};

// The kit's side of the replicas the server constructed: which are alive, by the order they came in, as
// the kit's replica manager keeps them by wire id until they are dereplicated.
class ReceivedReplicas : public PlatformNetwork::ReplicaManager
{
public:
    void Dereplicate(PlatformNetwork::Replica* replica) override
    {
        for (std::vector<NetGhostObject*>& alive : mAlive)
        {
            std::erase(alive, replica);
        }
    }
    void Add(size_t object, NetGhostObject* ghost) { mAlive[object].push_back(ghost); }
    NetGhostObject* Newest(size_t object) const
    {
        return mAlive[object].empty() ? nullptr : mAlive[object].back();
    }
    const std::vector<NetGhostObject*>& Alive(size_t object) const { return mAlive[object]; }

private:
    std::array<std::vector<NetGhostObject*>, kObjects> mAlive;
};

// The game-object interface, the ghost manager and the object loader, joined as the client joins them.
class World
{
public:
    World() : objects(&table), ghosts(table), loader(table, registry)
    {
        resources.Answer<ResMgrLoadObjectMsg>([this](ResMgrLoadObjectMsg& load)
                                              { return loader.LoadObject(load); });
        network.Answer<NetworkAssignGhostObjectMsg>([this](NetworkAssignGhostObjectMsg& assign)
                                                    { return ghosts.AssignGhost(assign.objectID); });
        CharacterComponentCreators::Register(registry, &table);
        registry.RegisterEveryObject([this](const ObjectComponentRegistry::Context&)
                                     { return std::make_unique<KYNDestroyableComponent>(-1, true, &table); });
        registry.RegisterEveryObject(
            [](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent> {
                return (context.request.templateID & 1) != 0 ? std::make_unique<KYNCollectibleComponent>()
                                                             : nullptr;
            });
        registry.RegisterEveryObject(
            [](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent> {
                return (context.request.templateID & 2) != 0 ? std::make_unique<KYNChestComponent>()
                                                             : nullptr;
            });
        for (KYNMainInterface* member :
             {static_cast<KYNMainInterface*>(&resources), static_cast<KYNMainInterface*>(&network),
              static_cast<KYNMainInterface*>(&objects)})
        {
            table.RegisterInterface(member);
        }
        objects.Startup();
    }

    void Construct(size_t object, uint8_t templateID, const uint8_t* state, size_t length)
    {
        BitStream construction;
        construction.Write(kFirstID + object);
        construction.Write(ZIM{templateID});
        construction.WriteBits(state, static_cast<uint32_t>(length * 8), true);
        if (NetGhostObject* ghost = ghosts.OnReceiveConstruction(construction, 1, &replicas))
        {
            replicas.Add(object, ghost);
        }
    }
    void Serialize(size_t object, const uint8_t* bytes, size_t length)
    {
        if (NetGhostObject* ghost = replicas.Newest(object))
        {
            BitStream data(bytes, static_cast<uint32_t>(length), false);
            ghost->Deserialize(data, 0, 0, nullptr);
        }
    }
    void Destroy(size_t object)
    {
        if (NetGhostObject* ghost = replicas.Newest(object))
        {
            BitStream none;
            ghost->ReceiveDestruction(none, nullptr, 0);
        }
    }
    // One frame of the client: the network hands the new ghosts' objects to the loader, then the objects
    // run and the posted messages and the delete queue are handled.
    void Frame(uint32_t ms)
    {
        ghosts.RequestObjects(0);
        now += ms;
        objects.Run(now, static_cast<float>(ms) / 1000.0f);
    }

    void Check() const
    {
        for (size_t object = 0; object < kObjects; ++object)
        {
            const KYNOBJID id = kFirstID + object;
            if (objects.GetWorldObjects().count(id) != 0 && objects.GetDeleteQueue().count(id) != 0)
            {
                std::abort();
            }
            for (NetGhostObject* ghost : replicas.Alive(object))
            {
                int holders = 0;
                for (const auto* map : {&objects.GetWorldObjects(), &objects.GetDeleteQueue()})
                {
                    for (const auto& [objectID, held] : *map)
                    {
                        for (const auto& component : held->GetComponents())
                        {
                            const auto* ghosted = dynamic_cast<const KYNGhostComponent*>(component.get());
                            holders += ghosted != nullptr && ghosted->GetCurrentGhost() == ghost ? 1 : 0;
                        }
                    }
                }
                if (holders > 1)
                {
                    std::abort();
                }
            }
        }
    }

    // Everything goes, as at a log-out: the objects first (they let their ghosts go), then the ghosts the
    // manager still holds, then what was posted for them.
    void Clear()
    {
        KYNDeleteAllGameObjects all;
        objects.iSendMessage(&all);
        ghosts.Clear();
        Frame(kFrameMs);
        for (RecordingInterface* neighbour : {&resources, &network})
        {
            neighbour->received.clear();
            neighbour->posts.clear();
        }
        KYNMsg5034 count;
        objects.iSendMessage(&count);
        if (count.ghostCount != 0 || ghosts.GetGhostCount() != 0 || replicas.Newest(0) != nullptr)
        {
            std::abort();
        }
    }

    KYNInterfaceTable table;
    RecordingInterface resources{1};
    RecordingInterface network{10};
    GameObjects objects;
    // Before the ghost manager, which tells it of the ghosts it deletes.
    ReceivedReplicas replicas;
    KynClientGhostManager ghosts;
    ObjectComponentRegistry registry;
    ObjectLoader2 loader;
    uint32_t now = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
    {
        return 0;
    }
    static World world;
    size_t at = 0;
    // Bytes of a step's data: a length byte, then at most that many bytes of what is left.
    auto take = [&](const uint8_t*& bytes) -> size_t
    {
        const size_t wanted = at < size ? data[at++] : 0;
        const size_t length = wanted < size - at ? wanted : size - at;
        bytes = data + at;
        at += length;
        return length;
    };
    while (at < size)
    {
        const uint8_t step = data[at++];
        const size_t object = step % kObjects;
        const uint8_t* bytes = nullptr;
        switch ((step / kObjects) % 5)
        {
        case 0:
        {
            const uint8_t templateID = at < size ? data[at++] : 0;
            const size_t length = take(bytes);
            world.Construct(object, templateID, bytes, length);
            break;
        }
        case 1:
        {
            const size_t length = take(bytes);
            world.Serialize(object, bytes, length);
            break;
        }
        case 2:
            world.Destroy(object);
            break;
        case 3:
            world.Frame(kFrameMs);
            break;
        default:
            world.Frame(kGraceMs);
            break;
        }
        world.Check();
    }
    world.Clear();
    return 0;
}
