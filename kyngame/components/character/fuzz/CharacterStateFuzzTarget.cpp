// A character's replicated state as the server sends it: the first byte chooses a construction or an update,
// the rest is the stream. Each input is read by a fresh character and then by one that has seen a
// construction, so that both the first-time and the changed-value paths run.
#include "kyngame/GameDataReader.h"
#include "kyngame/KYNMannikColors.h"
#include "kyngame/components/character/KYNCharacterComponent.h"

#include "gamemessages/BitStream.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536)
    {
        return 0;
    }
    static const KYNMannikColors colours{GameDataReader()};
    KYNInterfaceTable table;
    const bool initial = (data[0] & 1) != 0;
    KYNCharacterComponent fresh(&table, &colours);
    BitStream stream(data + 1, static_cast<uint32_t>(size - 1), false);
    fresh.Unserialize(stream, initial);
    BitStream again(data + 1, static_cast<uint32_t>(size - 1), false);
    fresh.Unserialize(again, false);
    // What was read goes out again through the writer.
    BitStream written;
    fresh.Serialize(written, initial, 0x54);
    return 0;
}
