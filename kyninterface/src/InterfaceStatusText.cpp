/*
 * Appends whole lines to a status text, or leaves it unchanged and returns false when a line would
 * pass the size limit; the formatted variant builds its line first and hands it to the plain one.
 */
#include "kyninterface/InterfaceStatusText.h"

#include "kynutil/KynFormat.h"

#include <cstdarg>

bool AppendStatusLine(std::u16string& status, const char16_t* text)
{
    if (text == nullptr)
    {
        return false;
    }
    const size_t length = std::char_traits<char16_t>::length(text);
    if (status.size() + length > kStatusTextLimit)
    {
        return false;
    }
    status.append(text, length);
    status += u'\n';
    return true;
}

bool AppendStatusLineF(std::u16string& status, const char16_t* format, ...)
{
    if (format == nullptr || format[0] == u'\0')
    {
        return false;
    }
    // On the stack rather than shared: the crash report may collect status on another thread.
    char16_t line[kStatusLineLimit + 1];
    va_list args;
    va_start(args, format);
    const int written = KynSnprintfV(line, kStatusLineLimit, format, args);
    va_end(args);
    // A negative result is treated as a full buffer, so the terminator goes into the spare last
    // element.
    line[written >= 0 ? static_cast<size_t>(written) : kStatusLineLimit] = u'\0';
    return AppendStatusLine(status, line);
}
