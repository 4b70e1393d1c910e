// Reads fuzzed bytes as a binding value (UTF-16 units, low byte first) and parses it against the key names.
#include "kyninput/InputBindings.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const InputBindings tables = []
    {
        InputBindings built;
        built.BuildTables();
        return built;
    }();
    std::u16string value;
    for (size_t index = 0; index + 1 < size; index += 2)
    {
        value += static_cast<char16_t>(data[index] | (data[index + 1] << 8));
    }
    InputBindings::Alternatives chords;
    InputBindings::ParseBindingValue(value, tables.GetKeyCodes(), chords);
    // Every chord holds at least one key, each a code of the key-name table.
    for (const InputBindings::Chord& chord : chords)
    {
        if (chord.empty())
        {
            std::abort();
        }
        for (const int32_t code : chord)
        {
            if (code < 1 || code > 244)
            {
                std::abort();
            }
        }
    }
    return 0;
}
