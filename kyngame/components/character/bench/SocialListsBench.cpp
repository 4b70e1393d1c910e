// What a friends repopulation costs: 64 entries of 133 bytes read, sorted and sent to the friends window as
// "LoadFriendsList", against a copy of the same 8,512 bytes.
#include "BenchInterfaces.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/character/KYNFriendsListComponent.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/RepopulateFriendsListMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kFriends = 64;
// One byte for the online flag, then 66 bytes for the zone and 66 for the name, 33 two-byte units
// each: 1 + 66 + 66 = 133.
constexpr size_t kEntryBytes = 133;

// A neighbour that takes every message (the chat server's requests, the window's lines) and answers true.
class TakingInterface : public QuietInterface
{
public:
    using QuietInterface::QuietInterface;
    bool iSendMessage(BaseMessage*) override { return true; }
};

// 64 friends, every other one online, names in no order.
std::vector<char> FriendList()
{
    // The zero fill supplies the high byte of each character and the terminators, since the loops
    // below write only the low bytes.
    std::vector<char> bytes(kFriends * kEntryBytes, 0);
    for (int i = 0; i < kFriends; ++i)
    {
        char* entry = bytes.data() + i * kEntryBytes;
        entry[0] = static_cast<char>(i % 2);
        const std::string zone = "Zone" + std::to_string(i % 7);
        // Index 1 gives "lriend13" and index 3 gives "Hriend39". As 13 and 64 share no factor, the
        // 64 numbers all differ and no name repeats; every third name starts with a capital, so
        // the sort meets both cases.
        const std::string name = std::string(1, static_cast<char>((i * 37) % 26 + (i % 3 == 0 ? 'A' : 'a'))) +
                                 "riend" + std::to_string((i * 13) % 64);
        for (size_t c = 0; c < zone.size(); ++c)
        {
            entry[1 + 2 * c] = zone[c];
        }
        for (size_t c = 0; c < name.size(); ++c)
        {
            // The name starts at byte 67 and takes every second byte. The longest has 8
            // characters, well inside its 33 units.
            entry[67 + 2 * c] = name[c];
        }
    }
    return bytes;
}

// A local player with just the friends component, between neighbours that accept whatever it
// sends. The game-object interface owns the player, so friends is valid only until the destructor
// deletes all objects.
struct FriendsWorld
{
    FriendsWorld()
    {
        for (KYNMainInterface* neighbour : std::initializer_list<KYNMainInterface*>{&network, &ui, &iface})
        {
            table.RegisterInterface(neighbour);
        }
        iface.Startup();
        auto object = std::make_unique<KYNGameObject>(1, KynNameValue(), -1, 0, &table);
        object->SetIsLocalPlayer(true);
        auto owned = std::make_unique<KYNFriendsListComponent>(&table);
        friends = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(friends);
        GameMsgWrapper<AddObject> add(1);
        // The message takes over the object; friends still points to the component inside it.
        add.msg.object = object.release();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
    }

    ~FriendsWorld()
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
    }

    KYNInterfaceTable table;
    // Declared after the table and before iface, so these neighbours are still there when iface is
    // destroyed.
    TakingInterface network{KYN_INTERFACE_NETWORK}, ui{KYN_INTERFACE_UI};
    BenchInterface iface{&table};
    KYNFriendsListComponent* friends = nullptr;
};

void BM_FriendsRepopulation(benchmark::State& state)
{
    FriendsWorld world;
    std::vector<char> bytes = FriendList();
    for (auto _ : state)
    {
        RepopulateFriendsListMsg list;
        // The message only points at the buffer, so bytes must outlive the loop. A new message is
        // made for each pass, but the entries are not rebuilt.
        list.friendBuffer = bytes.data();
        list.friendBufferBytes = static_cast<uint32_t>(bytes.size());
        list.uiNumFriends = kFriends;
        // Sent straight to the component, so finding the object through the interface is not part
        // of the time.
        world.friends->iSendMessage(list);
        benchmark::DoNotOptimize(world.friends->GetFriends().data());
    }
}
BENCHMARK(BM_FriendsRepopulation)->Unit(benchmark::kMicrosecond);

void BM_CopyOfTheFriendsBuffer(benchmark::State& state)
{
    const std::vector<char> bytes = FriendList();
    // Allocated once before the loop, which leaves only the copy of 8,512 bytes to be timed.
    std::vector<char> copy(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyOfTheFriendsBuffer)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    // The ratio is looked up by these names, so they have to match the functions registered above.
    return KynBenchRatios::Main(argc, argv, {{"BM_FriendsRepopulation", "BM_CopyOfTheFriendsBuffer"}});
}
