#pragma once

#include "platform/engine/Ni2DBuffer.h"
#include "platform/engine/NiTexture.h"

class NiRenderer;
NiSmartPointer(NiRenderedTexture);

// Texture that can be drawn into, then used or read back.
class NiRenderedTexture : public NiTexture
{
    NiDeclareRTTI(NiRenderedTexture, NiTexture);

public:
    // Colour storage: 8 bits a channel, 16-bit floats for high-range passes, or one 32-bit float channel
    // (luminance measures; sampled, it reads as (value, 0, 0, 1)).
    enum PixelFormat
    {
        FORMAT_RGBA8,
        FORMAT_RGBA16F,
        FORMAT_R32F
    };
    // Null for a zero size or one past the largest texture the renderer (the current one when none is
    // given) holds, 16,384 a side without a renderer. A size past the largest it can draw into, or a format
    // it cannot draw, gives a texture without a buffer.
    static NiRenderedTexture* Create(unsigned int uiWidth, unsigned int uiHeight,
                                     NiRenderer* pkRenderer = nullptr, PixelFormat eFormat = FORMAT_RGBA8);
    unsigned int GetWidth() const override { return m_uiWidth; }
    unsigned int GetHeight() const override { return m_uiHeight; }
    PixelFormat GetPixelFormat() const { return m_eFormat; }
    // What render target groups draw through; null when the renderer could not give the texture one.
    Ni2DBuffer* GetBuffer() const { return m_spBuffer; }

private:
    NiRenderedTexture(unsigned int uiWidth, unsigned int uiHeight, PixelFormat eFormat)
        : m_uiWidth(uiWidth), m_uiHeight(uiHeight), m_eFormat(eFormat)
    {
    }

    unsigned int m_uiWidth;
    unsigned int m_uiHeight;
    PixelFormat m_eFormat;
    Ni2DBufferPtr m_spBuffer;
};
