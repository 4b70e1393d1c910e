/*
 * Formats a printf-style message into a fixed buffer, cutting it at 1023 characters, and logs it
 * behind a prefix.
 */
#include "platform/engine/NiEngineLog.h"

#include "kynutil/KynLogger.h"

#include <cstdarg>
#include <cstdio>

void NiEngineLog(const char* pcFormat, ...)
{
    char acLine[1024];
    va_list kArgs;
    va_start(kArgs, pcFormat);
    std::vsnprintf(acLine, sizeof(acLine), pcFormat, kArgs);
    va_end(kArgs);
    GetKynLogger().LogNarrow(std::string("engine: ") + acLine, 4);
}
