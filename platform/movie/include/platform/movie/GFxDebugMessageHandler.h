#pragma once

#include <cstdarg>
#include <cstdint>

// The kit's process-wide handler of its own diagnostics: the application installs one at start-up, and every
// message of the kit's loaders goes to it with its type as the kit gives it. Without one the messages are
// dropped.
namespace GFxDebugMessageHandler
{
using Handler = void (*)(int type, const char* format, va_list args);

void Set(Handler handler);
Handler Get();
// Hands the message to the installed handler; false when none is installed.
bool Dispatch(int32_t type, const char* format, va_list args);
} // namespace GFxDebugMessageHandler
