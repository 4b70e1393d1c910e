/*
 * Draws a line or block of text as coloured triangles in screen space. The setters only store
 * values and mark the string dirty when something really changed; Draw rebuilds the geometry when
 * it is dirty or the render target's size differs from the one it was built for. The shape and its
 * properties are created once, and later rebuilds only replace its model data.
 */
#include "platform/engine/NiString2D.h"

#include "platform/engine/NiRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

NiString2D::NiString2D(NiFont* pkFont, unsigned int uiFlags, unsigned int uiMaxLength, const char16_t* pkText,
                       const NiColorA& kColor, float fX, float fY)
    : m_spFont(pkFont), m_uiFlags(uiFlags), m_uiMaxLength(std::min(uiMaxLength, 4096u)), m_kColor(kColor),
      m_fX(fX), m_fY(fY)
{
    SetText(pkText);
}

void NiString2D::SetText(const char16_t* pkText)
{
    std::string kText;
    // Null text counts as empty. Length is measured in UTF-16 units, and those outside printable
    // ASCII become '?', so a character stored as a surrogate pair shows as two of them.
    for (const char16_t* pk = pkText; pk && *pk && kText.size() < m_uiMaxLength; ++pk)
    {
        char16_t c = *pk;
        kText.push_back(c == u'\n' ? '\n' : (c >= 32 && c < 127 ? static_cast<char>(c) : '?'));
    }
    if (kText != m_kText)
    {
        m_kText = kText;
        m_bDirty = true;
    }
}

void NiString2D::SetFont(NiFont* pkFont)
{
    if (pkFont != m_spFont)
    {
        m_spFont = pkFont;
        m_bDirty = true;
    }
}

void NiString2D::SetColor(const NiColorA& kColor)
{
    if (kColor != m_kColor)
    {
        m_kColor = kColor;
        m_bDirty = true;
    }
}

void NiString2D::SetPosition(float fX, float fY)
{
    // Exact comparison is enough: setting the same position each frame costs no rebuild.
    if (fX != m_fX || fY != m_fY)
    {
        m_fX = fX;
        m_fY = fY;
        m_bDirty = true;
    }
}

// Needs a font and non-zero target sizes; Draw sees to both before calling.
void NiString2D::Rebuild(unsigned int uiTargetWidth, unsigned int uiTargetHeight)
{
    // The stroke font writes quads of four vertices: x, y, z and a colour, 16 bytes each.
    struct GlyphVertex
    {
        float x, y, z;
        unsigned char c[4];
    };
    // Room for 80 vertices, or 20 quads, per character; the max keeps the buffer non-empty for
    // empty text.
    std::vector<GlyphVertex> kQuads(std::max<size_t>(1, m_kText.size()) * 80);
    // The font function takes a non-const char pointer, so it gets a copy.
    std::string kText = m_kText;
    int iQuads = stb_easy_font_print(0.0f, 0.0f, kText.data(), nullptr, kQuads.data(),
                                     static_cast<int>(kQuads.size() * sizeof(GlyphVertex)));
    // Indices are 16-bit: 65535 / 4 gives at most 16383 quads, or 65532 vertices. Quads beyond
    // that are dropped, and the unsigned short loop below can still reach its end.
    iQuads = std::min(iQuads, 0xffff / 4);
    float fScale = m_spFont->GetScale();
    float fX = m_fX;
    if (m_uiFlags & CENTERED)
    {
        float fW = 0.0f, fH = 0.0f;
        m_spFont->GetTextExtent(m_kText, fW, fH);
        // Centring moves the text left by half its width; the height plays no part.
        fX -= fW * 0.5f;
    }
    float fInvW = 1.0f / static_cast<float>(uiTargetWidth), fInvH = 1.0f / static_cast<float>(uiTargetHeight);
    auto usVertices = static_cast<unsigned short>(iQuads * 4);
    std::vector<NiPoint3> kPos(usVertices);
    std::vector<NiColorA> kColors(usVertices, m_kColor);
    std::vector<unsigned short> kTris;
    kTris.reserve(static_cast<size_t>(iQuads) * 6);
    for (unsigned short us = 0; us < usVertices; ++us)
    {
        // Pixels become fractions of the target: x = 400 on a target 800 wide gives 0.5. This is
        // why a change of target size forces a rebuild.
        kPos[us] =
            NiPoint3((fX + kQuads[us].x * fScale) * fInvW, (m_fY + kQuads[us].y * fScale) * fInvH, 0.0f);
    }
    for (int q = 0; q < iQuads; ++q)
    {
        auto us = static_cast<unsigned short>(q * 4);
        // Two triangles per quad sharing the diagonal from the first to the third corner: quad 1
        // gives 4, 5, 6 and 4, 6, 7.
        kTris.insert(kTris.end(),
                     {us, static_cast<unsigned short>(us + 1), static_cast<unsigned short>(us + 2), us,
                      static_cast<unsigned short>(us + 2), static_cast<unsigned short>(us + 3)});
    }
    NiTriShapeDataPtr spData = new NiTriShapeData(usVertices, kPos.data(), nullptr, kColors.data(), nullptr,
                                                  0, static_cast<unsigned short>(kTris.size() / 3),
                                                  kTris.empty() ? nullptr : kTris.data());
    if (!m_spShape)
    {
        m_spShape = new NiTriShape(spData);
        m_spShape->SetName("NiString2D");
        NiAlphaPropertyPtr spAlpha = new NiAlphaProperty;
        spAlpha->SetAlphaBlending(true);
        NiZBufferPropertyPtr spNoDepth = new NiZBufferProperty;
        // With no depth test or write, the text covers what was drawn before it and leaves the
        // depth buffer as it was.
        spNoDepth->SetZBufferTest(false);
        spNoDepth->SetZBufferWrite(false);
        NiStencilPropertyPtr spBothFaces = new NiStencilProperty;
        spBothFaces->SetDrawMode(NiStencilProperty::DRAW_BOTH);
        m_spShape->AttachProperty(spAlpha);
        m_spShape->AttachProperty(spNoDepth);
        m_spShape->AttachProperty(spBothFaces);
        m_spShape->UpdateProperties();
    }
    else
    {
        m_spShape->SetModelData(spData);
    }
    m_spShape->Update(0.0f);
    m_uiBuiltWidth = uiTargetWidth;
    m_uiBuiltHeight = uiTargetHeight;
    m_bDirty = false;
}

bool NiString2D::Draw(NiRenderer* pkRenderer)
{
    if (pkRenderer == nullptr || !m_spFont || pkRenderer->GetCurrentRenderTargetGroup() == nullptr)
    {
        return false;
    }
    const NiRenderTargetGroup* pkTarget = pkRenderer->GetCurrentRenderTargetGroup();
    // At least 1 in both directions, because Rebuild divides by these.
    unsigned int uiW = std::max(1u, pkTarget->GetWidth()), uiH = std::max(1u, pkTarget->GetHeight());
    if (m_bDirty || uiW != m_uiBuiltWidth || uiH != m_uiBuiltHeight)
    {
        Rebuild(uiW, uiH);
    }
    if (m_kText.empty())
    {
        // Empty text counts as drawn, and the renderer's camera is left untouched.
        return true;
    }
    // The vertices are in screen fractions, so the screen-space camera must be set before the
    // shape is rendered.
    pkRenderer->SetScreenSpaceCameraData();
    return pkRenderer->RenderImmediate(m_spShape);
}
