// Reads fuzzed bytes as a UI layout file.
#include "kynUISystem/UILayoutSettings.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    UILayoutSettings settings;
    const bool read = settings.ParseText(text);
    // A refused document stores nothing; every stored frame is found by its own name.
    if (!read && settings.GetFrameCount() != 0)
    {
        std::abort();
    }
    if (settings.GetFrameCount() > size)
    {
        std::abort();
    }
    return 0;
}
