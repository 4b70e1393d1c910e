// What a zone of pets costs a frame: the Run of 200 wild pets whose status bits hold two icon bits (the icon
// steps every 3 s, so most frames only count the time), against one bare controlled-object question
// (KYNMsg5006) per pet, the question an owned pet asks every frame; and the same frame for 200 owned pets of
// the player.
#include "BenchGameDataWorld.h"

#include "kyngame/testing/KitFixtures.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/components/combat/KYNPetComponent.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMsgWrapper.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int kPets = 200;
constexpr KYNOBJID kFirst = 0x0800000000002000ull;
constexpr KYNOBJID kPlayer = 0x0800000000000001ull;
constexpr float kFrame = 0.016f;

// Pets of the kit's lion (row 801), each in the world with its first update of icon bits 16 and 17.
class PetZone
{
public:
    explicit PetZone(bool owned) : world(KitFixturePath("pets.xml"))
    {
        BitStream block;
        block.Write(true);
        block.Write(uint32_t{0x30001});
        block.Write(uint32_t{0});
        block.Write(false);
        block.Write(owned);
        if (owned)
        {
            block.Write(static_cast<int64_t>(kPlayer));
        }
        block.Write(false);
        for (int i = 0; i < kPets; ++i)
        {
            const KYNOBJID id = kFirst + static_cast<KYNOBJID>(i);
            auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), 9001, 0, &world.table);
            auto pet = std::make_unique<KYNPetComponent>(801, owned, &world.table);
            pets.push_back(pet.get());
            object->AddComponent(std::move(pet));
            object->StartComponent(pets.back());
            GameMsgWrapper<AddObject> add(id);
            add.msg.object = object.release();
            world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
            block.ResetReadPointer();
            pets.back()->Unserialize(block, true);
        }
    }

    BenchGameDataWorld world;
    std::vector<KYNPetComponent*> pets;
};

void RunFrames(benchmark::State& state, bool owned)
{
    PetZone zone(owned);
    uint32_t now = 1000;
    for (auto _ : state)
    {
        now += 16;
        for (KYNPetComponent* pet : zone.pets)
        {
            pet->Run(now, kFrame);
        }
        benchmark::DoNotOptimize(zone.pets.front()->GetCurrentIcon());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPets);
}

void BM_RunOfTwoHundredWildPets(benchmark::State& state)
{
    RunFrames(state, false);
}
BENCHMARK(BM_RunOfTwoHundredWildPets)->Unit(benchmark::kMicrosecond);

void BM_RunOfTwoHundredOwnedPets(benchmark::State& state)
{
    RunFrames(state, true);
}
BENCHMARK(BM_RunOfTwoHundredOwnedPets)->Unit(benchmark::kMicrosecond);

void BM_OneControlledObjectQueryPerPet(benchmark::State& state)
{
    BenchGameDataWorld world(KitFixturePath("pets.xml"));
    for (auto _ : state)
    {
        for (int i = 0; i < kPets; ++i)
        {
            KYNMsg5006 controlled;
            world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
            benchmark::DoNotOptimize(controlled.controlledID);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPets);
}
BENCHMARK(BM_OneControlledObjectQueryPerPet)->Unit(benchmark::kMicrosecond);
} // namespace
