#pragma once

#include <cstdint>
#include <string>

// Small network helpers of the HTTP client's callers.

// Replaces every character other than 0-9, A-Z, a-z and "/" by "%" and its code in upper-case hexadecimal (at
// least two digits); returns the number of characters replaced.
size_t UrlEncode(std::string& text);
size_t UrlEncodeWide(std::u16string& text);
// Four dotted numbers from 0 to 255; text after the fourth is not examined.
bool IsValidIPv4(const char* text);
// IPv4 address in network byte order, or 0xFFFFFFFF when it cannot be found (also for null).
uint32_t ResolveHostAddress(const char* host);
// The name of the network interface that holds the address (as text), or empty.
std::u16string GetAdapterNameForAddress(const std::u16string& address);
