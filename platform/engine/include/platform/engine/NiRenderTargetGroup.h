#pragma once

#include "platform/engine/NiRenderedTexture.h"

NiSmartPointer(NiRenderTargetGroup);

// Where a render goes: the back buffer (no texture) or a rendered texture, with depth and stencil.
class NiRenderTargetGroup : public NiRefObject
{
public:
    // A group drawing into the texture's buffer; null without a texture or when it has no buffer.
    static NiRenderTargetGroup* Create(NiRenderedTexture* pkTexture, NiRenderer* /*pkRenderer*/ = nullptr)
    {
        return pkTexture && pkTexture->GetBuffer()
                   ? new NiRenderTargetGroup(pkTexture, pkTexture->GetWidth(), pkTexture->GetHeight())
                   : nullptr;
    }
    // A group drawing into the texture's buffer with the default group's depth/stencil buffer instead of one
    // of its own; null where Create gives null or where the renderer refuses that buffer for the texture
    // (IsDepthStencilBufferCompatible), so that the caller makes a group with its own.
    static NiRenderTargetGroup* CreateSharingDepthStencil(NiRenderedTexture* pkTexture,
                                                          NiRenderer& kRenderer);
    static NiRenderTargetGroup* CreateBackBuffer(unsigned int uiWidth, unsigned int uiHeight)
    {
        return new NiRenderTargetGroup(nullptr, uiWidth, uiHeight);
    }

    NiRenderedTexture* GetTexture() const { return m_spTexture; }
    bool IsBackBuffer() const { return !m_spTexture; }
    unsigned int GetWidth(unsigned int = 0) const { return m_uiWidth; }
    unsigned int GetHeight(unsigned int = 0) const { return m_uiHeight; }
    // Set when the group draws with the default group's depth/stencil buffer.
    bool SharesDefaultDepthStencil() const { return m_bSharesDefault; }
    void SetBackBufferSize(unsigned int uiWidth, unsigned int uiHeight)
    {
        m_uiWidth = uiWidth;
        m_uiHeight = uiHeight;
    }

private:
    NiRenderTargetGroup(NiRenderedTexture* pk, unsigned int uiWidth, unsigned int uiHeight)
        : m_spTexture(pk), m_uiWidth(uiWidth), m_uiHeight(uiHeight)
    {
    }

    NiRenderedTexturePtr m_spTexture;
    unsigned int m_uiWidth;
    unsigned int m_uiHeight;
    bool m_bSharesDefault = false;
};
