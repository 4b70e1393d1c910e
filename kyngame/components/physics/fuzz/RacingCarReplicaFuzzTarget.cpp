// A racing car's replicated state as the server sends it: the physics block with the driver's input behind
// it and the wheel lock, read twice (as the construction and as an update) by a car without an owner.
#include "kyngame/components/physics/KYNHavokVehiclePhysicsComponent.h"

#include "gamemessages/BitStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
    {
        return 0;
    }
    KYNHavokVehiclePhysicsComponent car(30, NiPoint3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f, 1.0f);
    BitStream stream(data, static_cast<uint32_t>(size), false);
    car.Unserialize(stream, true);
    car.Unserialize(stream, false);
    PhysFrameStats stats;
    BitStream again(data, static_cast<uint32_t>(size), false);
    car.ReadPhysicsState(again, stats);
    return 0;
}
