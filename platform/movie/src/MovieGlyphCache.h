#pragma once

#include "platform/engine/NiDynamicTexture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

struct FT_LibraryRec_;
struct FT_FaceRec_;

// Glyphs of the fonts the movies show, rendered by FreeType into one atlas texture (white, the coverage in
// alpha), so a text draws as textured quads tinted by its colour.
class MovieGlyphCache
{
public:
    static constexpr unsigned int kAtlasSize = 512;

    struct Glyph
    {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int32_t width = 0, height = 0;
        int32_t left = 0, top = 0;
        float advance = 0;
    };

    MovieGlyphCache();
    ~MovieGlyphCache();
    MovieGlyphCache(const MovieGlyphCache&) = delete;
    MovieGlyphCache& operator=(const MovieGlyphCache&) = delete;

    // The bytes a face of that name is read from in place of a file (a font movie's face); kept while the
    // cache lives, since FreeType reads them for as long as the face is open.
    void SetFontData(const std::string& fontFile, std::shared_ptr<const std::string> data);
    // Null when the font file cannot be read. A character the face lacks comes from a system face that has it
    // (fontconfig's choice), or, when none has it, is the face's missing-glyph box.
    const Glyph* GetGlyph(const std::string& fontFile, uint32_t pixelSize, char32_t character);
    // The distance from a line's top to its baseline, and from one line's baseline to the next's.
    float GetAscender(const std::string& fontFile, uint32_t pixelSize);
    float GetLineHeight(const std::string& fontFile, uint32_t pixelSize);
    NiDynamicTexture* GetAtlas() const { return m_atlas; }
    // Starts the atlas again.
    void Clear();
    // Counts the starts of the atlas: a glyph's place from before the last start is no longer its own.
    uint32_t GetGeneration() const { return m_generation; }

private:
    FT_FaceRec_* Face(const std::string& fontFile, uint32_t pixelSize);
    bool Place(int32_t width, int32_t height, int32_t& x, int32_t& y);
    // The system face's file for a character, looked up once.
    const std::string& FallbackFile(char32_t character);

    FT_LibraryRec_* m_library = nullptr;
    std::map<std::string, FT_FaceRec_*> m_faces;
    std::map<std::string, std::shared_ptr<const std::string>> m_fontData;
    std::map<std::tuple<std::string, uint32_t, char32_t>, Glyph> m_glyphs;
    std::map<char32_t, std::string> m_fallbackFiles;
    NiDynamicTexturePtr m_atlas;
    int32_t m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;
    uint32_t m_generation = 0;
};
