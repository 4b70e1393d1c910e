#include "kynutil/KynTimeText.h"

#include "kynutil/KynStringConvert.h"
#include "kynutil/LocaleTranslator.h"

#include <cstdio>
#include <ctime>
#include <iterator>

namespace
{

std::string LocalText(const char* format)
{
    const time_t now = ::time(nullptr);
    struct tm local;
    ::localtime_r(&now, &local);
    char text[16];
    const size_t length = ::strftime(text, sizeof(text), format, &local);
    return std::string(text, length);
}

} // namespace

std::u16string GetTimeTextW()
{
    return StringToWString(GetTimeText());
}

std::string GetTimeText()
{
    return LocalText("%H:%M:%S");
}

std::u16string GetDateTextW()
{
    return StringToWString(GetDateText());
}

std::string GetDateText()
{
    return LocalText("%m/%d/%y");
}

std::u16string formatDate(int64_t time)
{
    const time_t value = static_cast<time_t>(time);
    struct tm local;
    if (static_cast<int64_t>(value) != time || ::localtime_r(&value, &local) == nullptr)
    {
        return std::u16string();
    }
    char text[64];
    const int length = std::snprintf(text, sizeof(text), "%d/%d/%04d %02d:%02d", local.tm_mon + 1,
                                     local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min);
    return length > 0 ? StringToWString(std::string(text, static_cast<size_t>(length))) : std::u16string();
}

std::u16string formatRentalPeriod(LocaleTranslator& translator, uint64_t count, int32_t type)
{
    struct Unit
    {
        const char16_t* one;
        const char16_t* many;
    };
    static constexpr Unit kUnits[] = {
        {u"forever", u"forever"}, {u"second", u"seconds"}, {u"minute", u"minutes"}, {u"hour", u"hours"},
        {u"day", u"days"},        {u"week", u"weeks"},     {u"month", u"months"},   {u"year", u"years"},
    };
    if (type < 0 || type >= static_cast<int32_t>(std::size(kUnits)))
    {
        return u"formatRentalPeriod FAILED";
    }
    const Unit& unit = kUnits[type];
    const std::u16string name = translator.Translate(count == 1 ? unit.one : unit.many);
    if (type == 0)
    {
        return name;
    }
    return StringToWString(std::to_string(count)) + u" " + name;
}

void UnixTimeToFileTime(int32_t seconds, uint32_t& low, uint32_t& high)
{
    const int64_t fileTime = static_cast<int64_t>(seconds) * 10000000LL + 116444736000000000LL;
    low = static_cast<uint32_t>(static_cast<uint64_t>(fileTime));
    high = static_cast<uint32_t>(static_cast<uint64_t>(fileTime) >> 32);
}
