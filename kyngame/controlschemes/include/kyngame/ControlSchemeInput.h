#pragma once

#include <cstdint>

// The virtual action ids, from the input module's action list.
namespace ControlAction
{
enum : uint8_t
{
#define KYN_INPUT_ACTION(name, id) name = id,
#include "InputActions.def"
#undef KYN_INPUT_ACTION
};
} // namespace ControlAction

// Mouse buttons and the raw keys (scan codes) that the schemes poll.
namespace ControlKey
{
enum : uint8_t
{
    F2 = 60,
    F3 = 61,
    F9 = 67,
    MouseLeft = 223,
    MouseRight = 224,
    MouseMiddle = 225,
};
} // namespace ControlKey
