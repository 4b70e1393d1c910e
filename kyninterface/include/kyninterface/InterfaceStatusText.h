#pragma once

#include <cstddef>
#include <string>

// Status text collected from every interface for crash reports, bounded so that collecting never grows it.
inline constexpr size_t kStatusTextLimit = 32000;
// Longest line AppendStatusLineF formats; longer lines are cut.
inline constexpr size_t kStatusLineLimit = 2047;

// Appends the text and a line feed; false for a null text or one that would take the status past its limit.
bool AppendStatusLine(std::u16string& status, const char16_t* text);
// Formats with the wide printf rules; false for a null or empty format.
bool AppendStatusLineF(std::u16string& status, const char16_t* format, ...);
