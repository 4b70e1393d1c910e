#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <map>
#include <string>

// The system fonts, found by fontconfig: a family name gives a font file; a family the system does not hold
// gives DejaVu Sans.
class GFxFontProvider : public NiRefObject
{
public:
    static constexpr const char* kFallbackFamily = "DejaVu Sans";

    // The font file for the family (empty when not even the fallback is installed).
    const std::string& GetFontFile(const std::string& family);

private:
    std::map<std::string, std::string> m_files;
};
using GFxFontProviderPtr = NiPointer<GFxFontProvider>;
