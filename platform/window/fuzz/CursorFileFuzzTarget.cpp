// Reads fuzzed bytes as a ".cur" file.
#include "platform/window/CursorFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CursorFile cursor;
    // Refused input is fine; accepted input must hold width * height pixels. The sides are widened
    // before multiplying, so the product cannot overflow int32_t.
    if (cursor.Read(data, size, "fuzz") &&
        cursor.pixels.size() != static_cast<size_t>(cursor.width) * static_cast<size_t>(cursor.height))
    {
        std::abort();
    }
    return 0;
}
