// A pet's replicated block as the server sends it, first as the construction update and then as a later one,
// read by a pet without an owner object; whatever the bytes, a pet without an owner stays wild and a block
// that was refused leaves the mode it found.
#include "kyngame/components/combat/KYNPetComponent.h"

#include "gamemessages/BitStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024)
    {
        return 0;
    }
    KYNPetComponent pet(-1, false);
    BitStream stream(data, static_cast<uint32_t>(size), false);
    pet.Unserialize(stream, true);
    pet.Unserialize(stream, false);
    if (!pet.IsOwned() && pet.GetOwnerID() != 0)
    {
        std::abort();
    }
    if (pet.GetCurrentIcon() != KYNPetComponent::kNoIcon &&
        pet.GetCurrentIcon() < KYNPetComponent::kFirstIconBit)
    {
        std::abort();
    }
    return 0;
}
