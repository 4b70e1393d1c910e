// A trigger object's replicated pick type as the server sends it, read by a component without an owner
// (nothing to ask for a new pick type) and then claimed.
#include "kyngame/components/character/KYNTriggerComponent.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GetPriorityPickListType.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
    {
        return 0;
    }
    KYNTriggerComponent trigger;
    BitStream stream(data, static_cast<uint32_t>(size), false);
    trigger.ReadReplicatedState(stream);
    trigger.ReadReplicatedState(stream);
    GetPriorityPickListType claim;
    trigger.msgGetPriorityPickListType(claim);
    return 0;
}
