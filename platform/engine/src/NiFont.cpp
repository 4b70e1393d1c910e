/*
 * Builds a font from its path's base name alone, without opening the file, and measures text by a
 * fixed advance per character.
 */
#include "platform/engine/NiFont.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

NiFont* NiFont::Create(NiRenderer*, const std::string& kPath)
{
    std::string kBase = std::filesystem::path(kPath).stem().string();
    // The size is the digits after the last '_' of the base name.
    float fHeight = 10.0f;
    size_t uiUnderscore = kBase.find_last_of('_');
    if (uiUnderscore != std::string::npos && uiUnderscore + 1 < kBase.size())
    {
        std::string kDigits = kBase.substr(uiUnderscore + 1);
        // A non-digit or a fourth digit leaves the height at 10. "font_14" gives 14, "font_2" is
        // raised to 4 and "font_900" is lowered to 200.
        if (std::all_of(kDigits.begin(), kDigits.end(), [](unsigned char c) { return std::isdigit(c); }) &&
            kDigits.size() <= 3)
        {
            fHeight = std::clamp(static_cast<float>(std::atoi(kDigits.c_str())), 4.0f, 200.0f);
        }
    }
    return new NiFont(kBase, fHeight);
}

void NiFont::GetTextExtent(const std::string& kText, float& fWidth, float& fHeight) const
{
    // The stroke font advances 6 units for most glyphs; lines are 12 units apart.
    float fLine = 0.0f, fWidest = 0.0f;
    // Each newline opens a further line, even at the end: "ab\n" counts two lines and is 12 units
    // wide before scaling.
    unsigned int uiLines = kText.empty() ? 0 : 1;
    for (char c : kText)
    {
        if (c == '\n')
        {
            fWidest = std::max(fWidest, fLine);
            fLine = 0.0f;
            ++uiLines;
        }
        else
        {
            fLine += 6.0f;
        }
    }
    fWidth = std::max(fWidest, fLine) * GetScale();
    fHeight = static_cast<float>(uiLines) * m_fHeight;
}
