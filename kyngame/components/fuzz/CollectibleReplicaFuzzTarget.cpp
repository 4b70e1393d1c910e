// A collectible's replicated id as the server sends it, read by a component without an owner, on its
// construction and on a later update.
#include "kyngame/KYNCollectibleComponent.h"

#include "gamemessages/BitStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64)
    {
        return 0;
    }
    KYNCollectibleComponent collectible;
    BitStream stream(data, static_cast<uint32_t>(size), false);
    collectible.Unserialize(stream, false);
    collectible.Unserialize(stream, true);
    collectible.Unserialize(stream, true);
    return 0;
}
