// The replicated blocks of a collectible (its id) and of a loot chest (its owner and value) as the server
// sends them, read by components without an owner, on construction and on a later update.
#include "kyngame/components/inventory/KYNChestComponent.h"
#include "kyngame/components/inventory/KYNCollectibleComponent.h"

#include "gamemessages/BitStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64)
    {
        return 0;
    }
    {
        KYNCollectibleComponent collectible;
        BitStream stream(data, static_cast<uint32_t>(size), false);
        collectible.Unserialize(stream, false);
        collectible.Unserialize(stream, true);
        collectible.Unserialize(stream, true);
    }
    KYNChestComponent chest;
    BitStream stream(data, static_cast<uint32_t>(size), false);
    chest.Unserialize(stream, false);
    chest.Unserialize(stream, true);
    chest.Unserialize(stream, true);
    return 0;
}
