/*
 * Orders strings by their lower-cased units and then by length, so strings differing only in case
 * are equal as map keys and a proper prefix sorts first.
 */
#include "bricklib/StringCaseInsensitiveLess.h"

namespace BRIK
{

bool StringCaseInsensitiveLess::operator()(const String& a, const String& b) const
{
    const uint32_t lengthA = a.GetLength();
    const uint32_t lengthB = b.GetLength();
    const uint32_t common = lengthA < lengthB ? lengthA : lengthB;
    for (uint32_t i = 0; i < common; ++i)
    {
        const char16_t x = String::ToLower(a.CharAt(i));
        const char16_t y = String::ToLower(b.CharAt(i));
        if (x != y)
            return x < y;
    }
    return lengthA < lengthB;
}

} // namespace BRIK
