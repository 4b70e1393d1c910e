/*
 * Turns separated text into three or four floats; too few fields give false with the output
 * untouched, and surplus fields are ignored.
 */
#include "kynlevel/LevelPointParser.h"

#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"

#include <cstdlib>
#include <limits>
#include <vector>

namespace
{
// As a decimal number, 0 where the field holds none; a number past a float's range becomes an infinity.
float ToFloat(const std::u16string& field)
{
    // Reads the leading number and ignores what follows it, so "1.5m" gives 1.5.
    const double value = std::strtod(WStringToUTF8(field).c_str(), nullptr);
    // Tested before the cast, because converting a double beyond a float's range is undefined;
    // "1e39" becomes infinity.
    if (value > std::numeric_limits<float>::max())
    {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -std::numeric_limits<float>::max())
    {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

template <size_t Count> bool ParseFields(const std::u16string& text, std::array<float, Count>& values)
{
    std::vector<std::u16string> fields;
    // The count is checked before values is written, which keeps the caller's numbers intact on
    // failure.
    if (TokenizeWString(fields, text, std::u16string(1, LevelPointParser::kSeparator)) < Count)
    {
        return false;
    }
    for (size_t index = 0; index < Count; ++index)
    {
        values[index] = ToFloat(fields[index]);
    }
    return true;
}
} // namespace

bool LevelPointParser::ParsePoint3(const std::u16string& text, NiPoint3& point)
{
    std::array<float, 3> values{};
    if (!ParseFields(text, values))
    {
        return false;
    }
    point = NiPoint3(values[0], values[1], values[2]);
    return true;
}

bool LevelPointParser::ParsePoint4(const std::u16string& text, std::array<float, 4>& values)
{
    return ParseFields(text, values);
}
