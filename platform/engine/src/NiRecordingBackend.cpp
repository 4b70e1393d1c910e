/*
 * Records renderer calls in a trace and keeps colour and stencil planes in ordinary memory instead
 * of driving a device. Clears change the stored pixels, while draws only add a trace entry and
 * update the counters. Surfaces come into being through GetSurface the first time a target is
 * cleared or read. A plane cleared as a whole is held as a single value until Bytes needs it
 * written out. BeginFrame empties the trace, so whatever was recorded has to be read before the
 * next frame begins.
 */
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiTexture.h"

#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiShaderLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Out-of-range channels are clamped before rounding, so the cast cannot wrap: 1.2 gives 255, and
// 0.5 gives 127.5, rounded to 128.
uint8_t ToByte(float f)
{
    return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
}

// Writes the value over the bytes from the first one on: the value once, then copied along in doubling runs.
void FillRun(uint8_t* pucFirst, size_t uiCount, const uint8_t* pucValue, size_t uiValueBytes)
{
    // A plane without pixels arrives here with a count of zero, and the first copy below would
    // write past its end.
    if (uiCount == 0)
    {
        return;
    }
    std::copy(pucValue, pucValue + uiValueBytes, pucFirst);
    for (size_t uiDone = 1; uiDone < uiCount;)
    {
        // A run is never longer than what is already written, so source and destination do not
        // overlap, as memcpy requires. Ten values are written as 1, then runs of 1, 2, 4 and 2.
        const size_t uiRun = std::min(uiDone, uiCount - uiDone);
        std::memcpy(pucFirst + uiDone * uiValueBytes, pucFirst, uiRun * uiValueBytes);
        uiDone += uiRun;
    }
}
} // namespace

// Only the value is stored; m_kBytes keeps its size but its contents are out of date until Bytes
// is called. Code that reads m_kBytes directly must look at m_bUniform first.
void NiRecordingBackend::Plane::Fill(const uint8_t* pucValue, size_t uiValueBytes)
{
    m_bUniform = true;
    std::copy(pucValue, pucValue + uiValueBytes, m_aucValue);
}

// Writes a pending uniform value out to every pixel and drops the uniform mark, so the caller may
// then change single pixels through the reference. The value size must match the one given to
// Fill, 4 for colour and 1 for stencil, since the pixel count is derived from it.
std::vector<uint8_t>& NiRecordingBackend::Plane::Bytes(size_t uiValueBytes)
{
    if (m_bUniform)
    {
        FillRun(m_kBytes.data(), m_kBytes.size() / uiValueBytes, m_aucValue, uiValueBytes);
        m_bUniform = false;
    }
    return m_kBytes;
}

NiRecordingBackend::NiRecordingBackend(unsigned int uiWidth, unsigned int uiHeight)
    : m_uiWidth(uiWidth), m_uiHeight(uiHeight)
{
    m_kTrace.reserve(4096);
}

// Both are emptied together because draw entries refer to positions within m_kGlobalValues.
void NiRecordingBackend::ClearTrace()
{
    m_kTrace.clear();
    m_kGlobalValues.clear();
}

bool NiRecordingBackend::BeginFrame()
{
    // The trace holds one frame (or off-screen frame); its storage is kept, and its calls own nothing.
    ClearTrace();
    Call k;
    k.m_eKind = CALL_BEGIN_FRAME;
    m_kTrace.push_back(k);
    return true;
}

bool NiRecordingBackend::EndFrame()
{
    Call k;
    k.m_eKind = CALL_END_FRAME;
    m_kTrace.push_back(k);
    return true;
}

bool NiRecordingBackend::DisplayFrame()
{
    Call k;
    k.m_eKind = CALL_DISPLAY;
    m_kTrace.push_back(k);
    ++m_uiPresents;
    // The back buffer is what gets presented, whichever target is set. m_kPresented is a separate
    // copy, so later clears do not alter what ReadFrontBuffer returns.
    Plane& kColor = GetSurface(nullptr).m_kColor;
    if (kColor.m_bUniform)
    {
        // A uniform plane passes on just its size and value, which spares copying the pixels.
        m_kPresented.m_kBytes.resize(kColor.m_kBytes.size());
        m_kPresented.Fill(kColor.m_aucValue, 4);
    }
    else
    {
        m_kPresented = kColor;
    }
    return true;
}

bool NiRecordingBackend::SetRenderTarget(const NiRenderTargetGroup* pkTarget)
{
    // A refusal leaves the current target and the trace as they were.
    if (m_bRefuseTextureTargets && pkTarget && pkTarget->GetTexture())
    {
        return false;
    }
    m_pkTarget = pkTarget;
    Call k;
    k.m_eKind = CALL_SET_TARGET;
    k.m_pkTarget = pkTarget;
    m_kTrace.push_back(k);
    return true;
}

// A null group, or one without a texture, means the back buffer. Other surfaces are keyed by
// texture, so groups over the same texture share one. When the size differs from the stored one,
// both planes start again at zero and the old contents are lost.
NiRecordingBackend::Surface& NiRecordingBackend::GetSurface(const NiRenderTargetGroup* pkTarget)
{
    Surface* pkSurface = &m_kBackBuffer;
    unsigned int uiW = m_uiWidth, uiH = m_uiHeight;
    if (pkTarget && pkTarget->GetTexture())
    {
        pkSurface = &m_kTextureSurfaces[pkTarget->GetTexture()];
        uiW = pkTarget->GetWidth();
        uiH = pkTarget->GetHeight();
    }
    if (pkSurface->m_uiWidth != uiW || pkSurface->m_uiHeight != uiH)
    {
        pkSurface->m_uiWidth = uiW;
        pkSurface->m_uiHeight = uiH;
        pkSurface->m_kColor = Plane();
        pkSurface->m_kColor.m_kBytes.assign(static_cast<size_t>(uiW) * uiH * 4, 0);
        pkSurface->m_kStencil = Plane();
        pkSurface->m_kStencil.m_kBytes.assign(static_cast<size_t>(uiW) * uiH, 0);
    }
    return *pkSurface;
}

void NiRecordingBackend::Clear(unsigned int uiClearMode, const NiColorA& kColor, float,
                               unsigned int uiStencil, const NiRect<float>* pkRect)
{
    // Recorded before the rectangle is examined, so a clear that covers no pixels still shows up
    // in the trace.
    Call k;
    k.m_eKind = CALL_CLEAR;
    k.m_pkTarget = m_pkTarget;
    k.m_uiClearMode = uiClearMode;
    k.m_kColor = kColor;
    m_kTrace.push_back(k);

    Surface& kSurface = GetSurface(m_pkTarget);
    unsigned int uiX0 = 0, uiX1 = kSurface.m_uiWidth, uiY0 = 0, uiY1 = kSurface.m_uiHeight;
    if (pkRect)
    {
        // The rectangle is 0..1 with top above bottom; rows are stored top first.
        auto Scale = [](float f, unsigned int uiSize) {
            return static_cast<unsigned int>(
                std::lround(std::clamp(f, 0.0f, 1.0f) * static_cast<float>(uiSize)));
        };
        uiX0 = Scale(pkRect->m_left, kSurface.m_uiWidth);
        uiX1 = Scale(pkRect->m_right, kSurface.m_uiWidth);
        // Flipping the axis turns top into the first row: with 480 rows, top 1.0 and bottom 0.75
        // cover rows 0 up to but not including 120.
        uiY0 = Scale(1.0f - pkRect->m_top, kSurface.m_uiHeight);
        uiY1 = Scale(1.0f - pkRect->m_bottom, kSurface.m_uiHeight);
    }
    const uint8_t aucColor[4] = {ToByte(kColor.r), ToByte(kColor.g), ToByte(kColor.b), ToByte(kColor.a)};
    const uint8_t ucStencil = static_cast<uint8_t>(uiStencil);
    // An empty or reversed rectangle ends here; uiX1 - uiX0 is unsigned and would otherwise wrap
    // to a huge count.
    if (uiX0 >= uiX1 || uiY0 >= uiY1)
    {
        return;
    }
    // A clear of the whole surface leaves each plane one value; part of it is written row by row.
    const bool bWhole = uiX0 == 0 && uiY0 == 0 && uiX1 == kSurface.m_uiWidth && uiY1 == kSurface.m_uiHeight;
    const size_t uiCount = uiX1 - uiX0;
    if (uiClearMode & NiRenderer::CLEAR_BACKBUFFER)
    {
        if (bWhole)
        {
            kSurface.m_kColor.Fill(aucColor, 4);
        }
        else
        {
            // Bytes first writes out any earlier whole-surface clear, so pixels outside the
            // rectangle keep that colour.
            std::vector<uint8_t>& kBytes = kSurface.m_kColor.Bytes(4);
            for (unsigned int y = uiY0; y < uiY1; ++y)
            {
                FillRun(&kBytes[(static_cast<size_t>(y) * kSurface.m_uiWidth + uiX0) * 4], uiCount, aucColor,
                        4);
            }
        }
    }
    if (uiClearMode & NiRenderer::CLEAR_STENCIL)
    {
        if (bWhole)
        {
            kSurface.m_kStencil.Fill(&ucStencil, 1);
        }
        else
        {
            std::vector<uint8_t>& kBytes = kSurface.m_kStencil.Bytes(1);
            for (unsigned int y = uiY0; y < uiY1; ++y)
            {
                std::memset(&kBytes[static_cast<size_t>(y) * kSurface.m_uiWidth + uiX0], ucStencil, uiCount);
            }
        }
    }
}

void NiRecordingBackend::SetCamera(const NiCamera* pkCamera, const NiRect<float>&)
{
    Call k;
    k.m_eKind = CALL_SET_CAMERA;
    k.m_pkCamera = pkCamera;
    k.m_pkTarget = m_pkTarget;
    m_kTrace.push_back(k);
}

NiRecordingBackend::Call::Call(const NiDrawPacket& kPacket, const NiRenderTargetGroup* pkTarget)
    : m_eKind(CALL_DRAW), m_pkGeometry(kPacket.m_pkGeometry), m_pcTechnique(kPacket.m_pcTechnique),
      m_uiPass(kPacket.m_uiPass), m_uiTechniquePass(kPacket.m_uiTechniquePass), m_kState(kPacket.m_kState),
      m_uiVertices(kPacket.m_uiVertices), m_uiTriangles(kPacket.m_uiTriangles), m_pkTarget(pkTarget),
      m_bScissor(kPacket.m_bScissor), m_kScissor(kPacket.m_kScissor)
{
}

void NiRecordingBackend::Draw(const NiDrawPacket& kPacket)
{
    // Written in its place in the trace, whose storage stays from frame to frame.
    Call& k = m_kTrace.emplace_back(kPacket, m_pkTarget);
    if (!m_kRecordedGlobals.empty())
    {
        // The draw keeps a start index and a count instead of element addresses, since
        // m_kGlobalValues may move as it grows. With two recorded names throughout a frame, the
        // third draw starts at index 4.
        k.m_kGlobals.m_pkValues = &m_kGlobalValues;
        k.m_kGlobals.m_uiFirst = m_kGlobalValues.size();
        k.m_kGlobals.m_uiCount = m_kRecordedGlobals.size();
        for (const std::string& kName : m_kRecordedGlobals)
        {
            unsigned int uiCount = 0;
            const float* pf =
                kPacket.m_pkLibrary ? kPacket.m_pkLibrary->GetGlobalConstant(kName, uiCount) : nullptr;
            // A constant that is not found, or a packet without a library, adds an empty entry, so
            // values stay in step with the order of m_kRecordedGlobals.
            m_kGlobalValues.emplace_back(pf, pf + (pf ? uiCount : 0));
        }
    }
    ++m_kCounts.m_uiDrawCalls;
    m_kCounts.m_uiVertices += k.m_uiVertices;
    if (const NiTexture* pkTexture = kPacket.m_kState.m_pkBaseTexture)
    {
        const size_t uiBytes = static_cast<size_t>(pkTexture->GetWidth()) * pkTexture->GetHeight() * 4;
        // Successive draws with the same texture reuse the pointer to its map entry and skip the
        // look-up. The size is assigned, not added, so a 256 by 256 texture counts as 262144 bytes
        // however often it is drawn.
        if (pkTexture != m_pkLastDrawnTexture)
        {
            m_puiLastDrawnBytes = &m_kDrawnTextures[pkTexture];
            m_pkLastDrawnTexture = pkTexture;
        }
        *m_puiLastDrawnBytes = uiBytes;
    }
}

bool NiRecordingBackend::ReadPixels(const NiRenderTargetGroup* pkTarget, std::vector<uint8_t>& kRGBA)
{
    // Reading a target that has no surface yet creates one filled with zeros, which
    // GetResourceBytes then counts.
    kRGBA = GetSurface(pkTarget).m_kColor.Bytes(4);
    return true;
}

bool NiRecordingBackend::ReadFrontBuffer(std::vector<uint8_t>& kRGBA)
{
    kRGBA = m_kPresented.Bytes(4);
    // Nothing has been presented yet, so the caller gets zeros at the current size instead of an
    // empty vector.
    if (kRGBA.empty())
    {
        kRGBA.assign(static_cast<size_t>(m_uiWidth) * m_uiHeight * 4, 0);
    }
    return true;
}

bool NiRecordingBackend::ReadStencil(const NiRenderTargetGroup* pkTarget, std::vector<uint8_t>& kStencil)
{
    kStencil = GetSurface(pkTarget).m_kStencil.Bytes(1);
    return true;
}

void NiRecordingBackend::GetDisplayModes(std::vector<NiDisplayMode>& kModes) const
{
    kModes = {{640, 480, 32, 60},
              {800, 600, 32, 60},
              {1024, 768, 32, 60},
              {1280, 720, 32, 60},
              {1920, 1080, 32, 60}};
}

bool NiRecordingBackend::Recreate(unsigned int uiWidth, unsigned int uiHeight)
{
    m_uiWidth = uiWidth;
    m_uiHeight = uiHeight;
    // Only texture surfaces are dropped here. The back buffer follows later, when GetSurface finds
    // that its size no longer matches.
    m_kTextureSurfaces.clear();
    Call k;
    k.m_eKind = CALL_RECREATE;
    m_kTrace.push_back(k);
    return true;
}

void NiRecordingBackend::ReleaseTexture(const NiTexture* pkTexture)
{
    m_kTextureSurfaces.erase(pkTexture);
    m_kDrawnTextures.erase(pkTexture);
    // The cached pointer refers into the map entry just erased; if it stayed, a new texture at the
    // same address would make Draw write through it.
    if (pkTexture == m_pkLastDrawnTexture)
    {
        m_pkLastDrawnTexture = nullptr;
        m_puiLastDrawnBytes = nullptr;
    }
}

size_t NiRecordingBackend::GetResourceBytes() const
{
    // Planes count at full size even while uniform, and the back buffer and presented image are
    // left out. A 64 by 64 target adds 16384 bytes of colour and 4096 of stencil.
    size_t uiBytes = 0;
    for (const auto& [pkTexture, kSurface] : m_kTextureSurfaces)
    {
        uiBytes += kSurface.m_kColor.m_kBytes.size() + kSurface.m_kStencil.m_kBytes.size();
    }
    for (const auto& [pkTexture, uiTextureBytes] : m_kDrawnTextures)
    {
        uiBytes += uiTextureBytes;
    }
    return uiBytes;
}

void NiRecordingBackend::ReleaseAllResources()
{
    m_kTextureSurfaces.clear();
    m_kDrawnTextures.clear();
    m_pkLastDrawnTexture = nullptr;
    m_puiLastDrawnBytes = nullptr;
}

// The pointers lead into m_kTrace itself, so they hold only until another call is recorded or the
// trace is cleared.
std::vector<const NiRecordingBackend::Call*> NiRecordingBackend::GetDraws() const
{
    std::vector<const Call*> kDraws;
    for (const Call& k : m_kTrace)
    {
        if (k.m_eKind == CALL_DRAW)
        {
            kDraws.push_back(&k);
        }
    }
    return kDraws;
}
