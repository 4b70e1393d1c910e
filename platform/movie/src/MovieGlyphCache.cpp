/*
 * Opens font faces with FreeType, renders each requested glyph once per font, pixel size and
 * character, and packs the bitmaps in rows into one shared texture. GetGlyph drives this: it looks
 * in m_glyphs, gets a sized face from Face, turns to FallbackFile for a missing character, and has
 * Place find room. When Place finds none, Clear empties the atlas and the glyph map together and
 * raises the generation. A caller laying out quads compares generations before and after, and lays
 * them out again if they differ.
 */
#include "MovieGlyphCache.h"

#include "platform/movie/GFxFontProvider.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

MovieGlyphCache::MovieGlyphCache() : m_atlas(NiDynamicTexture::Create(kAtlasSize, kAtlasSize))
{
    if (FT_Init_FreeType(&m_library) != 0)
        m_library = nullptr;
    // Gives the new texture its first contents, so the generation is already 1 when the first
    // caller reads it.
    Clear();
}

MovieGlyphCache::~MovieGlyphCache()
{
    // Faces go before the library that owns them, and m_fontData, a member, outlives this body, so
    // in-memory fonts stay readable until their faces are closed.
    for (auto& [file, face] : m_faces)
    {
        if (face != nullptr)
            FT_Done_Face(face);
    }
    if (m_library != nullptr)
        FT_Done_FreeType(m_library);
}

void MovieGlyphCache::Clear()
{
    // Glyph entries hold atlas coordinates, so they must go with the pixels; pointers handed out
    // by GetGlyph dangle from here on. Open faces and font data stay.
    m_glyphs.clear();
    ++m_generation;
    m_shelfX = m_shelfY = m_shelfHeight = 0;
    int pitch = 0;
    if (uint8_t* pixels = m_atlas->Lock(pitch))
    {
        // White everywhere, transparent until a glyph is written.
        for (unsigned int y = 0; y < kAtlasSize; ++y)
        {
            uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
            for (unsigned int x = 0; x < kAtlasSize; ++x)
            {
                row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
                row[x * 4 + 3] = 0;
            }
        }
        m_atlas->UnLock();
    }
}

void MovieGlyphCache::SetFontData(const std::string& fontFile, std::shared_ptr<const std::string> data)
{
    // The first data given for a name stays. It has to arrive before the first Face call for that
    // name, because a face once opened, or failed, is not opened again.
    if (data != nullptr && m_fontData.count(fontFile) == 0)
        m_fontData.emplace(fontFile, std::move(data));
}

FT_FaceRec_* MovieGlyphCache::Face(const std::string& fontFile, uint32_t pixelSize)
{
    if (m_library == nullptr || fontFile.empty())
        return nullptr;
    auto found = m_faces.find(fontFile);
    if (found == m_faces.end())
    {
        FT_Face face = nullptr;
        const auto data = m_fontData.find(fontFile);
        const FT_Error error =
            data != m_fontData.end()
                ? FT_New_Memory_Face(m_library, reinterpret_cast<const FT_Byte*>(data->second->data()),
                                     static_cast<FT_Long>(data->second->size()), 0, &face)
                : FT_New_Face(m_library, fontFile.c_str(), 0, &face);
        if (error != 0)
            face = nullptr;
        // A failed open is stored as null too, so a bad font file is tried only once.
        found = m_faces.emplace(fontFile, face).first;
    }
    // One face serves all sizes of its font, so the size is set again on each call; a width of 0
    // means the same as the height.
    if (found->second != nullptr && FT_Set_Pixel_Sizes(found->second, 0, pixelSize) != 0)
        return nullptr;
    return found->second;
}

float MovieGlyphCache::GetAscender(const std::string& fontFile, uint32_t pixelSize)
{
    FT_Face face = Face(fontFile, pixelSize);
    // FreeType gives metrics in 1/64 pixel: 1216 is 19 pixels. Without a face the pixel size
    // itself stands in, so layout still gets a usable number.
    return face != nullptr && face->size != nullptr ? static_cast<float>(face->size->metrics.ascender) / 64.0f
                                                    : static_cast<float>(pixelSize);
}

float MovieGlyphCache::GetLineHeight(const std::string& fontFile, uint32_t pixelSize)
{
    FT_Face face = Face(fontFile, pixelSize);
    return face != nullptr && face->size != nullptr ? static_cast<float>(face->size->metrics.height) / 64.0f
                                                    : 1.2f * static_cast<float>(pixelSize);
}

const std::string& MovieGlyphCache::FallbackFile(char32_t character)
{
    const auto known = m_fallbackFiles.find(character);
    if (known != m_fallbackFiles.end())
        return known->second;
    // An empty answer is remembered as well, so a character no system face has is searched for
    // once.
    return m_fallbackFiles[character] = GFxFontProvider::FindFileWithCharacter(character);
}

// Fills the atlas in shelves, left to right and then downwards, leaving a free pixel around each
// glyph so that neighbours do not touch. In an empty atlas a glyph 10 wide lands at x 1 and moves
// m_shelfX to 11, so the next lands at x 12.
bool MovieGlyphCache::Place(int32_t width, int32_t height, int32_t& x, int32_t& y)
{
    const int32_t size = static_cast<int32_t>(kAtlasSize);
    if (width + 2 > size || height + 2 > size)
        return false;
    if (m_shelfX + width + 1 > size)
    {
        // The tallest glyph so far sets the step: heights 20 and 30 make m_shelfHeight 31, so the
        // next shelf starts 32 lower.
        m_shelfY += m_shelfHeight + 1;
        m_shelfX = 0;
        m_shelfHeight = 0;
    }
    if (m_shelfY + height + 1 > size)
        return false;
    x = m_shelfX + 1;
    y = m_shelfY + 1;
    m_shelfX += width + 1;
    m_shelfHeight = std::max(m_shelfHeight, height + 1);
    return true;
}

// The pointer leads into m_glyphs and holds until the next Clear, which a later GetGlyph call may
// itself trigger.
const MovieGlyphCache::Glyph* MovieGlyphCache::GetGlyph(const std::string& fontFile, uint32_t pixelSize,
                                                        char32_t character)
{
    const auto key = std::make_tuple(fontFile, pixelSize, character);
    const auto known = m_glyphs.find(key);
    if (known != m_glyphs.end())
        return &known->second;
    FT_Face face = Face(fontFile, pixelSize);
    if (face != nullptr && FT_Get_Char_Index(face, character) == 0)
    {
        // The face lacks the letter: a face that has it draws it, else the face's own missing-glyph box.
        const std::string& other = FallbackFile(character);
        if (FT_Face fallback = other.empty() ? nullptr : Face(other, pixelSize))
            face = fallback;
    }
    if (face == nullptr || FT_Load_Char(face, character, FT_LOAD_RENDER) != 0)
        return nullptr;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    Glyph glyph;
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.height = static_cast<int32_t>(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
    int32_t x = 0, y = 0;
    // A glyph without pixels, such as a space, takes no atlas room but is still cached for its
    // advance.
    if (glyph.width > 0 && glyph.height > 0)
    {
        if (!Place(glyph.width, glyph.height, x, y))
        {
            // A full atlas starts again; the texts drawn with it are laid out anew.
            Clear();
            if (!Place(glyph.width, glyph.height, x, y))
                return nullptr;
        }
        int pitch = 0;
        uint8_t* pixels = m_atlas->Lock(pitch);
        if (pixels == nullptr)
            return nullptr;
        for (int32_t row = 0; row < glyph.height; ++row)
        {
            // Source and atlas rows each have their own pitch, which may differ from the glyph's
            // width, so both are stepped separately.
            const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            uint8_t* target = pixels + static_cast<size_t>(y + row) * static_cast<size_t>(pitch);
            for (int32_t column = 0; column < glyph.width; ++column)
                target[(x + column) * 4 + 3] = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ? source[column] : 255;
        }
        m_atlas->UnLock();
        const float size = static_cast<float>(kAtlasSize);
        glyph.u0 = static_cast<float>(x) / size;
        glyph.v0 = static_cast<float>(y) / size;
        glyph.u1 = static_cast<float>(x + glyph.width) / size;
        glyph.v1 = static_cast<float>(y + glyph.height) / size;
    }
    return &m_glyphs.emplace(key, glyph).first->second;
}
