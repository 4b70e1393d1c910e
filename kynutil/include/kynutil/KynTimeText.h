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
// Seconds since 1970 as a 64-bit file time (100 ns units since 1601), split into its two 32-bit words.
void UnixTimeToFileTime(int32_t seconds, uint32_t& low, uint32_t& high);
