#pragma once

#include <string>

// The placed objects' texts: narrow ones keep the low byte of each character, wide ones widen each byte.
inline std::string QMNarrowText(const std::u16string& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t unit : text)
        narrow.push_back(static_cast<char>(unit & 0xFF));
    return narrow;
}

inline std::u16string QMWidenText(const std::string& text)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (char unit : text)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(unit)));
    return wide;
}
