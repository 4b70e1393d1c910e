/*
 * Tells a single global listener when a texture is destroyed; derived parts are already gone by
 * then, so the pointer serves as a key, not as a full texture.
 */
#include "platform/engine/NiTexture.h"

namespace
{
NiTexture::ReleaseListener g_pfnReleaseListener = nullptr;
void* g_pvReleaseContext = nullptr;
} // namespace

NiTexture::~NiTexture()
{
    if (g_pfnReleaseListener)
    {
        g_pfnReleaseListener(this, g_pvReleaseContext);
    }
}

void NiTexture::SetReleaseListener(ReleaseListener pfnListener, void* pvContext)
{
    g_pfnReleaseListener = pfnListener;
    g_pvReleaseContext = pvContext;
}
