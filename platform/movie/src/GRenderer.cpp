#include "platform/movie/GRenderer.h"

#include "MovieGlyphCache.h"

#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiScreenElements.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiZBufferProperty.h"
#include "platform/movie/GFxFontProvider.h"
#include "platform/movie/GFxMovieView.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
NiColorA ColorOf(uint32_t rgb, float alpha)
{
    return NiColorA(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                    static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
                    std::clamp(alpha, 0.0f, 1.0f));
}

// The characters of a UTF-16 text; a lone surrogate is shown as the replacement character.
std::vector<char32_t> Characters(const std::u16string& text)
{
    std::vector<char32_t> characters;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
        {
            characters.push_back(0x10000 + ((char32_t(unit) - 0xD800) << 10) +
                                 (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        }
        else
        {
            characters.push_back(unit >= 0xD800 && unit < 0xE000 ? char32_t(0xFFFD) : char32_t(unit));
        }
    }
    return characters;
}

// The lines of a text as ranges of its characters: a line feed ends a line, and with room (target pixels,
// none when 0) a line that runs past it breaks after the last space that still fits, the spaces at the break
// left out; a word wider than the room keeps a line of its own whole.
template <typename Advance>
std::vector<std::pair<size_t, size_t>> TextLines(const std::vector<char32_t>& characters, float room,
                                                 const Advance& advance)
{
    std::vector<std::pair<size_t, size_t>> lines;
    for (size_t begin = 0; begin <= characters.size();)
    {
        const size_t end = static_cast<size_t>(
            std::find(characters.begin() + static_cast<std::ptrdiff_t>(begin), characters.end(), U'\n') -
            characters.begin());
        size_t start = begin;
        while (room > 0.0f && start < end)
        {
            float width = 0.0f;
            size_t over = start, lastSpace = end;
            for (; over < end; ++over)
            {
                if (characters[over] == U' ')
                    lastSpace = over;
                width += advance(characters[over]);
                if (width > room && characters[over] != U' ')
                    break;
            }
            if (over == end)
                break;
            // Before the last space that fits; a first word wider than the room runs to its end.
            const size_t cut =
                lastSpace != end && lastSpace > start
                    ? lastSpace
                    : static_cast<size_t>(std::find(characters.begin() + static_cast<std::ptrdiff_t>(over),
                                                    characters.begin() + static_cast<std::ptrdiff_t>(end),
                                                    U' ') -
                                          characters.begin());
            lines.emplace_back(start, cut);
            start = cut;
            while (start < end && characters[start] == U' ')
                ++start;
        }
        if (start < end || start == begin)
            lines.emplace_back(start, end);
        begin = end + 1;
    }
    return lines;
}

// One run of quads with the same texture (none for plain shapes), drawn with one call.
struct Batch
{
    NiTexture* texture = nullptr;
    NiScreenElementsPtr quads;
};

// Decoded pixels as a texture the renderer uploads.
NiTexturePtr TextureOf(const NiPixelData& image)
{
    NiDynamicTexturePtr texture = NiDynamicTexture::Create(image.GetWidth(), image.GetHeight());
    int pitch = 0;
    uint8_t* pixels = texture != nullptr ? texture->Lock(pitch) : nullptr;
    if (pixels == nullptr)
        return nullptr;
    const size_t row = static_cast<size_t>(image.GetWidth()) * 4;
    for (unsigned int y = 0; y < image.GetHeight(); ++y)
        std::copy_n(image.GetPixels() + y * row, row,
                    pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch));
    texture->UnLock();
    return NiTexturePtr(texture.data());
}
} // namespace

GRenderer::GRenderer() : m_fonts(new GFxFontProvider), m_glyphs(std::make_unique<MovieGlyphCache>()) {}

GRenderer::GRenderer(NiRenderer& renderer) : GRenderer()
{
    m_renderer = &renderer;
}

GRenderer::~GRenderer() = default;

bool GRenderer::SetDependentVideoMode(NiRenderer* renderer)
{
    m_renderer = renderer;
    return renderer != nullptr;
}

void GRenderer::ResetVideoMode()
{
    m_renderer = nullptr;
    m_lastDrawn.clear();
    m_glyphs->Clear();
    m_images.clear();
}

NiTexture* GRenderer::ImageTexture(const std::string& url)
{
    const auto known = m_images.find(url);
    if (known != m_images.end())
        return known->second;
    NiTexturePtr texture;
    GFxImageResourcePtr image = m_imageLoader != nullptr ? m_imageLoader->LoadImage(url.c_str()) : nullptr;
    if (image != nullptr && image->GetTexture() != nullptr)
        texture = image->GetTexture();
    else if (image != nullptr && image->GetImage() != nullptr)
        texture = TextureOf(*image->GetImage());
    return m_images[url] = texture;
}

void GRenderer::ReleaseResources()
{
    ResetVideoMode();
}

void GRenderer::Draw(const GFxMovieView& view)
{
    int32_t vx = 0, vy = 0, vw = 0, vh = 0;
    view.GetViewport(vx, vy, vw, vh);
    const float bufferWidth = static_cast<float>(view.GetBufferWidth());
    const float bufferHeight = static_cast<float>(view.GetBufferHeight());
    const GFxMovieInfo& info = view.GetMovieInfo();
    m_lastDrawn.clear();
    if (m_renderer == nullptr || bufferWidth <= 0 || bufferHeight <= 0 || vw <= 0 || vh <= 0 ||
        info.width <= 0 || info.height <= 0)
        return;
    const GFxMovieView::StagePlacement stage = view.GetStagePlacement();
    const float scaleX = stage.scaleX;
    const float scaleY = stage.scaleY;
    // Movie pixels to the screen-space camera's 0..1 of the target.
    auto left = [&](float x) { return (stage.x + x * scaleX) / bufferWidth; };
    auto top = [&](float y) { return (stage.y + y * scaleY) / bufferHeight; };

    std::vector<Batch> batches;
    auto batchFor = [&](NiTexture* texture) -> NiScreenElements&
    {
        if (batches.empty() || batches.back().texture != texture ||
            batches.back().quads->GetScreenData()->GetNumPolygons() > 10000)
        {
            batches.push_back({texture, new NiScreenElements(new NiScreenElementsData(
                                            false, true, texture != nullptr ? 1 : 0))});
        }
        return *batches.back().quads;
    };
    auto quad =
        [&](NiScreenElements& into, float x, float y, float width, float height, const NiColorA& color)
    {
        const int polygon = into.Insert(4);
        if (polygon < 0)
            return -1;
        into.SetRectangle(polygon, left(x), top(y), width * scaleX / bufferWidth,
                          height * scaleY / bufferHeight);
        into.SetColors(polygon, color);
        return polygon;
    };

    const std::vector<GFxDisplayElement>& elements = view.GetDisplayList();
    // A text's glyphs are rendered at the pixel size they take in the target and start on whole target
    // pixels, so that a one-pixel stem covers its pixel column instead of half of two (which an alpha test
    // over a texture movie drops). Glyphs that do not fit the atlas start it again, which moves the glyphs
    // of the quads already laid out: the texts are then laid out once more over the fresh atlas.
    const float glyphScale = scaleY > 0.0f ? scaleX / scaleY : 1.0f;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        batches.clear();
        if ((view.GetViewportFlags() & GFxMovieView::kTransparent) == 0 && view.GetBackgroundAlpha() > 0.0f)
            quad(batchFor(nullptr), 0, 0, static_cast<float>(info.width), static_cast<float>(info.height),
                 ColorOf(info.background, view.GetBackgroundAlpha()));
        const uint32_t generation = m_glyphs->GetGeneration();
        for (const GFxDisplayElement& element : elements)
        {
            if (!element.visible || element.alpha <= 0.0f)
                continue;
            const NiColorA color = ColorOf(element.color, element.alpha);
            if (element.kind == GFxDisplayElement::Rect)
            {
                quad(batchFor(nullptr), element.x, element.y, element.width, element.height, color);
                continue;
            }
            if (element.kind == GFxDisplayElement::Image)
            {
                NiTexture* texture = element.image.empty() ? nullptr : ImageTexture(element.image);
                if (texture == nullptr)
                    continue;
                NiScreenElements& into = batchFor(texture);
                const int polygon = quad(into, element.x, element.y, element.width, element.height, color);
                if (polygon >= 0)
                    into.SetTextures(polygon, 0, 0.0f, 0.0f, 1.0f, 1.0f);
                continue;
            }
            if (element.text.empty())
                continue;
            const GFxFontMap::MapEntry* mapped =
                m_fontMap != nullptr ? m_fontMap->GetFontMapping(element.font) : nullptr;
            const GFxFontProvider::Face& face =
                m_fonts->GetFace(mapped != nullptr ? mapped->font : element.font);
            const std::string& file = face.file;
            m_glyphs->SetFontData(file, face.data);
            const std::vector<char32_t> characters = Characters(element.text);
            // Whole target pixels between letters, so that bold letters drawn small stay apart.
            const float spacing = std::round(element.spacing * scaleX);
            uint32_t size =
                static_cast<uint32_t>(std::clamp(std::round(element.size * scaleY), 1.0f, 256.0f));
            const auto advanceAt = [&](uint32_t pixels, char32_t character)
            {
                const MovieGlyphCache::Glyph* glyph = m_glyphs->GetGlyph(file, pixels, character);
                return glyph != nullptr ? glyph->advance * glyphScale + spacing : 0.0f;
            };
            const float room = element.width * scaleX;
            // A fitted text wider than its width is drawn smaller until its widest line fits, rather than
            // running past both edges of a centred width (a long name over a billboard lost its ends).
            if (element.fit && room > 0.0f)
            {
                const auto widestLine = [&](uint32_t pixels)
                {
                    float widest = 0.0f, line = 0.0f;
                    for (const char32_t character : characters)
                    {
                        if (character == U'\n')
                        {
                            widest = std::max(widest, line);
                            line = 0.0f;
                        }
                        else
                        {
                            line += advanceAt(pixels, character);
                        }
                    }
                    return std::max(widest, line);
                };
                const float widest = widestLine(size);
                if (widest > room)
                    size = std::max(1u, static_cast<uint32_t>(static_cast<float>(size) * room / widest));
                while (size > 1 && widestLine(size) > room)
                    --size;
            }
            const auto advance = [&](char32_t character) { return advanceAt(size, character); };
            // Target pixels from here on; a line feed (and, for a wrapped text, a line past the text's width)
            // starts the next line under the first, each line laid at the left, the middle or the right of
            // the text's width.
            float baseline = std::round(stage.y + element.y * scaleY + m_glyphs->GetAscender(file, size));
            const float lineStart = stage.x + element.x * scaleX;
            for (const auto& [begin, end] :
                 TextLines(characters, element.wrap && element.width > 0.0f ? room : 0.0f, advance))
            {
                float pen = lineStart;
                if (element.align != GFxDisplayElement::Left)
                {
                    float lineWidth = 0.0f;
                    for (size_t i = begin; i < end; ++i)
                        lineWidth += advance(characters[i]);
                    pen += element.align == GFxDisplayElement::Center ? (room - lineWidth) / 2.0f
                                                                      : room - lineWidth;
                }
                for (size_t i = begin; i < end; ++i)
                {
                    const MovieGlyphCache::Glyph* glyph = m_glyphs->GetGlyph(file, size, characters[i]);
                    if (glyph == nullptr)
                        continue;
                    if (glyph->width > 0 && glyph->height > 0)
                    {
                        NiScreenElements& into = batchFor(m_glyphs->GetAtlas());
                        const int polygon = into.Insert(4);
                        if (polygon >= 0)
                        {
                            const float x = std::round(pen) + static_cast<float>(glyph->left) * glyphScale;
                            const float y = baseline - static_cast<float>(glyph->top);
                            into.SetRectangle(polygon, x / bufferWidth, y / bufferHeight,
                                              static_cast<float>(glyph->width) * glyphScale / bufferWidth,
                                              static_cast<float>(glyph->height) / bufferHeight);
                            into.SetColors(polygon, color);
                            into.SetTextures(polygon, 0, glyph->u0, glyph->v0, glyph->u1, glyph->v1);
                        }
                    }
                    pen += glyph->advance * glyphScale + spacing;
                }
                baseline += std::round(m_glyphs->GetLineHeight(file, size));
            }
        }
        if (m_glyphs->GetGeneration() == generation)
            break;
    }
    if (batches.empty())
        return;
    m_renderer->SetScreenSpaceCameraData();
    const unsigned int draws = m_renderer->GetDrawCount();
    const unsigned int triangles = m_renderer->GetTriangleCount();
    NiAlphaPropertyPtr blend = new NiAlphaProperty;
    blend->SetAlphaBlending(true);
    // The UI lies over whatever the target holds, whatever its depth buffer says.
    NiZBufferPropertyPtr noDepth = new NiZBufferProperty;
    noDepth->SetZBufferTest(false);
    noDepth->SetZBufferWrite(false);
    const GFxRenderConfig* config = view.GetRenderConfig();
    for (Batch& batch : batches)
    {
        if (config != nullptr)
        {
            const bool edgeAA = (config->GetRenderFlags() & GFxRenderConfig::RF_EdgeAA) != 0;
            batch.quads->AddExtraData(kEdgeAAExtraData, new NiFloatExtraData(edgeAA ? 1.0f : 0.0f));
            batch.quads->AddExtraData(kCurveErrorExtraData,
                                      new NiFloatExtraData(config->GetMaxCurvePixelError()));
        }
        batch.quads->AttachProperty(blend);
        batch.quads->AttachProperty(noDepth);
        if (batch.texture != nullptr)
            batch.quads->AttachProperty(new NiTexturingProperty(batch.texture));
        batch.quads->UpdateProperties();
        batch.quads->Update(0.0f);
        m_renderer->RenderImmediate(batch.quads);
        m_lastDrawn.push_back(batch.quads);
    }
    if (m_stats != nullptr)
        m_stats->Add(m_renderer->GetDrawCount() - draws, m_renderer->GetTriangleCount() - triangles, 0);
}
