// A character's replicated physics as the server sends it: the scales and bubble blocks in front of the
// physics state, read twice (as the construction and as an update) by a component without an owner.
#include "kyngame/components/physics/KYNControllablePhysComponent.h"

#include "gamemessages/BitStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
    {
        return 0;
    }
    KYNControllablePhysComponent physics(1, NiPoint3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f, 1.0f);
    BitStream stream(data, static_cast<uint32_t>(size), false);
    physics.Unserialize(stream, true);
    physics.Unserialize(stream, false);
    PhysFrameStats stats;
    BitStream again(data, static_cast<uint32_t>(size), false);
    stats.Read(again);
    return 0;
}
