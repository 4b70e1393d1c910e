// A game message from the network by its id: two bytes choose the id, the rest is the payload the registry
// reads the message from (as the network client's game-message road hands it over).
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMessageRegistry.h"
#include "gamemessages/GameMsgWrapperBase.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
    {
        return 0;
    }
    const int32_t id = (data[0] | (data[1] << 8)) % GameMessageRegistry::kSlotCount;
    BitStream payload(data + 2, static_cast<uint32_t>(size - 2), false);
    GameMessageRegistry::Instance().CreateFromNetwork(id, 0x1234, payload);
    return 0;
}
