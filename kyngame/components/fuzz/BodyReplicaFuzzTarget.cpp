// The replicated state of the body and volume components as the server sends it, read as the construction
// and as an update by components without an owner.
#include "kyngame/KYNSimplePhysComponent.h"

#include "gamemessages/BitStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
    {
        return 0;
    }
    KYNSimplePhysComponent simple(3, NiPoint3(0.0f, 0.0f, 0.0f), 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, u"", u"",
                                  true);
    BitStream stream(data, static_cast<uint32_t>(size), false);
    simple.Unserialize(stream, true);
    simple.Unserialize(stream, false);
    return 0;
}
