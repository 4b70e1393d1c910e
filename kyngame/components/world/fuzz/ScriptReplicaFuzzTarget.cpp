// A script component's replicated variables as the server sends them, read twice by a component without an
// owner or a script, then the variables read back.
#include "kyngame/components/world/KYNScriptComponent.h"

#include "gamemessages/BitStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
    {
        return 0;
    }
    KYNScriptComponent component(0);
    BitStream stream(data, static_cast<uint32_t>(size), false);
    component.Unserialize(stream, true);
    component.Unserialize(stream, false);
    const std::u16string text = component.GetNetworkVars().WriteText();
    (void)text;
    return 0;
}
