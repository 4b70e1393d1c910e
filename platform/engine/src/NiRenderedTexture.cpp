/*
 * Creates textures that can be rendered to, checking the size against one limit for the texture
 * and another for its use as a target.
 */
#include "platform/engine/NiRenderedTexture.h"

#include "platform/engine/NiRenderer.h"

#include <algorithm>

namespace
{
constexpr unsigned int kLargestSide = 16384;
} // namespace

NiRenderedTexture* NiRenderedTexture::Create(unsigned int uiWidth, unsigned int uiHeight,
                                             NiRenderer* pkRenderer, PixelFormat eFormat)
{
    NiRenderer* pkDevice = pkRenderer ? pkRenderer : NiRenderer::GetRenderer();
    const unsigned int uiTexture =
        pkDevice ? std::min(kLargestSide, pkDevice->GetBackend().GetMaxTextureSize()) : kLargestSide;
    if (uiWidth == 0 || uiHeight == 0 || uiWidth > uiTexture || uiHeight > uiTexture)
    {
        return nullptr;
    }
    NiRenderedTexture* pkTexture = new NiRenderedTexture(uiWidth, uiHeight, eFormat);
    // Failing the target check is no error: with a texture limit of 8192 and a target limit of
    // 4096, a texture 5000 wide is returned without a buffer.
    const unsigned int uiTarget = pkDevice ? pkDevice->GetBackend().GetMaxRenderTargetSize() : kLargestSide;
    if (uiWidth <= uiTarget && uiHeight <= uiTarget &&
        (pkDevice == nullptr || pkDevice->IsRenderTargetFormatSupported(eFormat, false)))
    {
        pkTexture->m_spBuffer = new Ni2DBuffer(uiWidth, uiHeight);
    }
    return pkTexture;
}
