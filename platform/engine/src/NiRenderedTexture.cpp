#include "platform/engine/NiRenderedTexture.h"

NiRenderedTexture* NiRenderedTexture::Create(unsigned int uiWidth, unsigned int uiHeight, NiRenderer*,
                                             PixelFormat eFormat)
{
    if (uiWidth == 0 || uiHeight == 0 || uiWidth > 16384 || uiHeight > 16384)
    {
        return nullptr;
    }
    return new NiRenderedTexture(uiWidth, uiHeight, eFormat);
}
