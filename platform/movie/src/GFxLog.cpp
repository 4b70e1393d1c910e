/*
 * Turns variadic log calls into the va_list form LogMessageVarg takes.
 */
#include "platform/movie/GFxLog.h"

void GFxLog::LogMessage(int32_t type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogMessageVarg(type, format, args);
    va_end(args);
}
