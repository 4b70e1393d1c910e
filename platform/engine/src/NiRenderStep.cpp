/*
 * Runs a step's work between two clock readings and keeps the elapsed seconds.
 */
#include "platform/engine/NiRenderStep.h"

#include <chrono>

bool NiRenderStep::Render(NiRenderer& kRenderer)
{
    // An inactive step returns before the resets, keeping its earlier figures.
    if (!m_bActive)
    {
        return false;
    }
    m_uiObjectsDrawn = 0;
    m_fCullTime = 0.0f;
    auto kStart = std::chrono::steady_clock::now();
    bool bOk = DoRender(kRenderer);
    m_fRenderTime = std::chrono::duration<float>(std::chrono::steady_clock::now() - kStart).count();
    return bOk;
}
