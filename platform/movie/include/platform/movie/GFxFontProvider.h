#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <map>
#include <memory>
#include <string>

// The fonts texts are drawn with: the faces font movies carry, then the system fonts found by fontconfig; a
// family neither holds gives DejaVu Sans. A letter a face lacks is taken from a system face that has it.
class GFxFontProvider : public NiRefObject
{
public:
    static constexpr const char* kFallbackFamily = "DejaVu Sans";

    // A font file, or the bytes of a face a font movie carries (then `file` only names it).
    struct Face
    {
        std::string file;
        std::shared_ptr<const std::string> data;
    };

    // A face of a font movie, taken for the family before any system font; the first movie to name a family
    // keeps it.
    void AddMovieFace(const std::string& family, Face face);
    // The face for the family (an empty file when not even the fallback is installed).
    const Face& GetFace(const std::string& family);
    // The file of a system face that has the character, for the letters a text's own face lacks (Chinese or
    // Japanese in a Latin face); empty when no installed face has it.
    static std::string FindFileWithCharacter(char32_t character);

private:
    std::map<std::string, Face> m_movieFaces;
    std::map<std::string, Face> m_faces;
};
using GFxFontProviderPtr = NiPointer<GFxFontProvider>;
