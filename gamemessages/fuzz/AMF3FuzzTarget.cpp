// An AMF3 value as a server sends it for the UI, read into a value tree.
#include "gamemessages/AMF3Reader.h"
#include "gamemessages/BitStream.h"
#include "kynutil/GFxValue.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BitStream stream(data, static_cast<uint32_t>(size), false);
    AMF3Reader reader(stream);
    GFxValue value;
    reader.ReadValue(value);
    return 0;
}
