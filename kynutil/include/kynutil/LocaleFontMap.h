#pragma once

#include <string>

// The UI layer's table of font aliases that the translator fills for the current locale.
class LocaleFontMap
{
public:
    virtual ~LocaleFontMap() = default;
    // flags: 0 normal, 1 italic, 2 bold.
    virtual void MapFont(const std::u16string& alias, const std::u16string& fontName, int flags,
                         float scale) = 0;
};
