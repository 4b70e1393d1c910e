#pragma once

#include <cstdint>
#include <string_view>

// A number written in a game data text cell: leading blanks and a sign, then decimal digits up to the first
// other character; 0 without digits, clamped to the 32-bit range so that a long run of digits cannot wrap.
int32_t WideTextToInt32(std::u16string_view text);
