// The replicated state of the effect and sound components as the server sends it: the first byte chooses the
// reader (bit 0 the initial-update flag, bits 1-2 the component), the rest is the stream. Each reader runs on
// a component without an owner, so only the reading and what it keeps are exercised; the effect list is
// played once the model is ready, as it would be.
#include "kyngame/components/rendering/KYNFXComponent.h"
#include "kyngame/components/rendering/KYNSoundAmbient3DComponent.h"
#include "kyngame/components/rendering/KYNSoundRepeaterComponent.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/RenderComponentReady.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536)
    {
        return 0;
    }
    KYNInterfaceTable table;
    const bool initial = (data[0] & 1) != 0;
    BitStream stream(data + 1, static_cast<uint32_t>(size - 1), false);
    switch ((data[0] >> 1) & 3)
    {
    case 0:
    {
        KYNSoundRepeaterComponent repeater(-1, &table);
        repeater.Unserialize(stream, initial);
        break;
    }
    case 1:
    {
        KYNSoundAmbient3DComponent ambient(-1, &table);
        ambient.Unserialize(stream, initial);
        break;
    }
    default:
    {
        KYNFXComponent effects(-1, &table);
        effects.Unserialize(stream, initial);
        RenderComponentReady ready;
        effects.iSendMessage(ready);
        break;
    }
    }
    return 0;
}
