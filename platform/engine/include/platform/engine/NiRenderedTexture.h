#pragma once

#include "platform/engine/NiTexture.h"

class NiRenderer;
NiSmartPointer(NiRenderedTexture);

// Texture that can be drawn into, then used or read back.
class NiRenderedTexture : public NiTexture
{
    NiDeclareRTTI(NiRenderedTexture, NiTexture);

public:
    // Colour storage: 8 bits a channel, or 16-bit floats for high-range passes.
    enum PixelFormat
    {
        FORMAT_RGBA8,
        FORMAT_RGBA16F
    };
    // Null for a zero size or one past 16,384 a side.
    static NiRenderedTexture* Create(unsigned int uiWidth, unsigned int uiHeight,
                                     NiRenderer* pkRenderer = nullptr, PixelFormat eFormat = FORMAT_RGBA8);
    unsigned int GetWidth() const override { return m_uiWidth; }
    unsigned int GetHeight() const override { return m_uiHeight; }
    PixelFormat GetPixelFormat() const { return m_eFormat; }

private:
    NiRenderedTexture(unsigned int uiWidth, unsigned int uiHeight, PixelFormat eFormat)
        : m_uiWidth(uiWidth), m_uiHeight(uiHeight), m_eFormat(eFormat)
    {
    }

    unsigned int m_uiWidth;
    unsigned int m_uiHeight;
    PixelFormat m_eFormat;
};
