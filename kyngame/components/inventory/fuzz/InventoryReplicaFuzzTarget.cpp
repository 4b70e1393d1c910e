// An inventory's replicated state as the server sends it: the equipped list and the equip transforms, read
// twice from one stream, as two updates would read them.
#include "kyngame/components/inventory/KYNInventoryComponent.h"

#include "gamemessages/BitStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
    {
        return 0;
    }
    BitStream stream(data, static_cast<uint32_t>(size), false);
    KYNInventoryComponent::ReplicaState state;
    KYNInventoryComponent::ReadReplica(stream, state);
    KYNInventoryComponent::ReadReplica(stream, state);
    return 0;
}
