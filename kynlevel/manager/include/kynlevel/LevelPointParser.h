#pragma once

#include "platform/engine/NiPoint3.h"

#include <array>
#include <string>

// Reads points out of the world editor's configuration texts, whose fields character 31 separates.
class LevelPointParser
{
public:
    static constexpr char16_t kSeparator = u'\x1f';

    // False, with the point untouched, for fewer than three fields; fields past the third are ignored.
    static bool ParsePoint3(const std::u16string& text, NiPoint3& point);
    // The same with four fields, in text order.
    static bool ParsePoint4(const std::u16string& text, std::array<float, 4>& values);
};
