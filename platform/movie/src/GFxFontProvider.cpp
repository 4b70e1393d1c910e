/*
 * Resolves a font family name to a face: first one carried by a movie, then the file fontconfig
 * matches, then the match for a fallback family. GetFace remembers its answers in m_faces, and
 * AddMovieFace drops the remembered one so that a face arriving later takes over.
 * FindFileWithCharacter is a separate, uncached search by letter rather than by name.
 */
#include "platform/movie/GFxFontProvider.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>

namespace
{
// The file fontconfig matches for the family, and whether the match is that family at all.
std::string Match(const std::string& family, bool& exact)
{
    exact = false;
    std::string file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (pattern == nullptr)
        return file;
    // The family of the name without its style ("DejaVu Sans:bold" asks for the bold face of DejaVu Sans).
    std::string asked = family;
    // The asked family is read before the substitutions below, which add other families to the
    // pattern. The string belongs to the pattern, so it is copied.
    FcChar8* parsed = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &parsed) == FcResultMatch && parsed != nullptr)
        asked = reinterpret_cast<const char*>(parsed);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match != nullptr)
    {
        FcChar8* path = nullptr;
        FcChar8* matched = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr)
            file = reinterpret_cast<const char*>(path);
        // fontconfig returns its nearest font even when the family is not installed, so the names
        // are compared, ignoring case, to tell a real match from a substitute.
        if (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch && matched != nullptr)
            exact = strcasecmp(reinterpret_cast<const char*>(matched), asked.c_str()) == 0;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}
} // namespace

void GFxFontProvider::AddMovieFace(const std::string& family, Face face)
{
    // The first face given for a family stays; a later one of the same name is ignored.
    if (family.empty() || face.data == nullptr || m_movieFaces.count(family) != 0)
        return;
    m_movieFaces.emplace(family, std::move(face));
    // A reference GetFace returned for this family ends here.
    m_faces.erase(family);
}

const GFxFontProvider::Face& GFxFontProvider::GetFace(const std::string& family)
{
    const auto known = m_faces.find(family);
    if (known != m_faces.end())
        return known->second;
    const auto carried = m_movieFaces.find(family);
    if (carried != m_movieFaces.end())
        return m_faces[family] = carried->second;
    bool exact = false;
    std::string file = family.empty() ? std::string() : Match(family, exact);
    // The fallback's own exactness is not looked at; with no font at all, the empty file name is
    // remembered too.
    if (!exact)
        file = Match(kFallbackFamily, exact);
    return m_faces[family] = Face{file, nullptr};
}

std::string GFxFontProvider::FindFileWithCharacter(char32_t character)
{
    std::string file;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    if (pattern == nullptr || wanted == nullptr || !FcCharSetAddChar(wanted, character) ||
        !FcPatternAddCharSet(pattern, FC_CHARSET, wanted))
    {
        if (wanted != nullptr)
            FcCharSetDestroy(wanted);
        if (pattern != nullptr)
            FcPatternDestroy(pattern);
        return file;
    }
    // The pattern keeps its own hold on the set, so this one is released.
    FcCharSetDestroy(wanted);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match != nullptr)
    {
        // The best match may still lack the letter when no installed face has it.
        FcCharSet* has = nullptr;
        FcChar8* path = nullptr;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && has != nullptr &&
            FcCharSetHasChar(has, character) &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}
