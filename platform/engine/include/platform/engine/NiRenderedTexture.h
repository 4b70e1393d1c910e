#pragma once

#include "platform/engine/NiTexture.h"

class NiRenderer;
NiSmartPointer(NiRenderedTexture);

// Texture that can be drawn into, then used or read back.
class NiRenderedTexture : public NiTexture
{
    NiDeclareRTTI(NiRenderedTexture, NiTexture);

public:
    // Null for a zero size.
    static NiRenderedTexture* Create(unsigned int uiWidth, unsigned int uiHeight,
                                     NiRenderer* pkRenderer = nullptr);
    unsigned int GetWidth() const override { return m_uiWidth; }
    unsigned int GetHeight() const override { return m_uiHeight; }

private:
    NiRenderedTexture(unsigned int uiWidth, unsigned int uiHeight) : m_uiWidth(uiWidth), m_uiHeight(uiHeight)
    {
    }

    unsigned int m_uiWidth;
    unsigned int m_uiHeight;
};
