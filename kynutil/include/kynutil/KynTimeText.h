#pragma once

#include <cstdint>
#include <string>

class LocaleTranslator;

// The local time and date as the program prints them in logs and file names.

// HH:MM:SS, 24-hour.
std::u16string GetTimeTextW();
std::string GetTimeText();
// MM/DD/YY.
std::u16string GetDateTextW();
std::string GetDateText();
// A calendar time (seconds since 1970) in local time as month/day/year hour:minute, month and day without
// leading zeros, the year in four digits, hour and minute in two ("3/7/2010 09:05"); empty for a time the
// calendar cannot hold.
std::u16string formatDate(int64_t time);
// A rental period of count periods of a type (0 forever, 1 seconds, 2 minutes, 3 hours, 4 days, 5 weeks,
// 6 months, 7 years): the count, a space and the translated unit ("day" for a count of exactly 1, else
// "days"), or the translated "forever" alone; "formatRentalPeriod FAILED" for any other type.
std::u16string formatRentalPeriod(LocaleTranslator& translator, uint64_t count, int32_t type);
// Seconds since 1970 as a 64-bit file time (100 ns units since 1601), split into its two 32-bit words.
void UnixTimeToFileTime(int32_t seconds, uint32_t& low, uint32_t& high);
