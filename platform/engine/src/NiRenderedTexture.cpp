#include "platform/engine/NiRenderedTexture.h"

NiRenderedTexture* NiRenderedTexture::Create(unsigned int uiWidth, unsigned int uiHeight, NiRenderer*)
{
    if (uiWidth == 0 || uiHeight == 0)
    {
        return nullptr;
    }
    return new NiRenderedTexture(uiWidth, uiHeight);
}
