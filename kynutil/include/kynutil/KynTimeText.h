#pragma once

#include <cstdint>
#include <string>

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
// Seconds since 1970 as a 64-bit file time (100 ns units since 1601), split into its two 32-bit words.
void UnixTimeToFileTime(int32_t seconds, uint32_t& low, uint32_t& high);
