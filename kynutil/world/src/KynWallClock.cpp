#include "kynutil/KynWallClock.h"

#include <ctime>
#include <cwchar>
#include <string>

int64_t GetCurrentTime64()
{
    return static_cast<int64_t>(std::time(nullptr));
}

int64_t GetDaysSinceEpoch()
{
    return GetCurrentTime64() / 86400;
}

int32_t GetDayOfMonth()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr)
        return 0;
    return local.tm_mday;
}

bool FormatTime(int64_t time, char16_t* buffer, size_t size, const char16_t* format)
{
    if (buffer == nullptr || size == 0 || format == nullptr)
        return false;
    const std::time_t when = static_cast<std::time_t>(time);
    std::tm local{};
    if (::localtime_r(&when, &local) == nullptr)
        return false;
    // The C library formats wchar_t text; the program's text is UTF-16, so the format and result are carried
    // over unit by unit (the time texts are plain ASCII).
    std::wstring wideFormat;
    for (const char16_t* c = format; *c != 0; ++c)
        wideFormat.push_back(static_cast<wchar_t>(*c));
    std::wstring out(size, L'\0');
    const size_t written = std::wcsftime(out.data(), size, wideFormat.c_str(), &local);
    if (written == 0)
        return false;
    for (size_t i = 0; i < written; ++i)
        buffer[i] = static_cast<char16_t>(out[i]);
    buffer[written] = 0;
    return true;
}

bool HasIntervalElapsed(uint32_t start, uint32_t now, uint32_t interval)
{
    return static_cast<uint32_t>(now - start) >= interval;
}
