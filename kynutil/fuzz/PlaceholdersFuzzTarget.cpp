// A text written as a printf format that comes from outside (a locale text, a sub-node name of a message):
// whatever it holds, the filler reads only the values it was given and writes no more than its limit.
#include "kynutil/KynFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    // The first byte chooses the limit, the rest is the pattern, read narrow and as UTF-16 units.
    const size_t limit = data[0];
    const std::string_view narrow(reinterpret_cast<const char*>(data + 1), size - 1);
    std::u16string wide;
    for (size_t i = 1; i + 1 < size; i += 2)
    {
        wide.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    const std::string a = KynFillPlaceholders(narrow, {7, "name", 2.5, -1LL, u"wide"}, limit);
    const std::u16string b = KynFillPlaceholders(wide, {7, "name", 2.5, -1LL, u"wide"}, limit);
    if (a.size() > limit || b.size() > limit)
    {
        std::abort();
    }
    return 0;
}
