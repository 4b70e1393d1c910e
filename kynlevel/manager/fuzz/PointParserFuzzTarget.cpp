// Reads fuzzed bytes as a world editor configuration text (UTF-16 units, low byte first) and parses its
// points.
#include "kynlevel/LevelPointParser.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text;
    for (size_t index = 0; index + 1 < size; index += 2)
    {
        text += static_cast<char16_t>(data[index] | (data[index + 1] << 8));
    }
    NiPoint3 point(7.0f, 8.0f, 9.0f);
    std::array<float, 4> values{};
    const bool three = LevelPointParser::ParsePoint3(text, point);
    const bool four = LevelPointParser::ParsePoint4(text, values);
    // Four fields are three fields and more; a refused text leaves the point alone.
    if ((four && !three) || (!three && !(point == NiPoint3(7.0f, 8.0f, 9.0f))))
    {
        std::abort();
    }
    return 0;
}
