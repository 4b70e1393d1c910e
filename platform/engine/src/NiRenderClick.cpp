/*
 * Runs one rendering step: it readies the target and clears, lets PerformRendering draw, then ends
 * the group if this step began it and is not to keep it in use.
 */
#include "platform/engine/NiRenderClick.h"

#include "platform/engine/NiRenderer.h"

#include <chrono>

bool NiRenderClick::Render(NiRenderer& kRenderer)
{
    if (!m_bActive)
    {
        return false;
    }
    auto kStart = std::chrono::steady_clock::now();
    m_uiObjectsDrawn = 0;
    bool bOwnTarget = false;
    // A group already in use is cleared in place and stays active afterwards, because bOwnTarget
    // remains false.
    if (m_spTarget && m_bClearOnlyWhenInUse && kRenderer.GetCurrentRenderTargetGroup() == m_spTarget)
    {
        if (m_uiClearMode != 0)
        {
            kRenderer.ClearBuffer(nullptr, m_uiClearMode);
        }
    }
    else if (m_spTarget)
    {
        // Another group in use is ended first: one group is active at a time.
        if (kRenderer.IsRenderTargetGroupActive())
        {
            kRenderer.EndUsingRenderTargetGroup();
        }
        if (!kRenderer.BeginUsingRenderTargetGroup(m_spTarget, m_uiClearMode))
        {
            return false;
        }
        bOwnTarget = !m_bKeepTargetInUse;
    }
    else if (m_uiClearMode != 0)
    {
        kRenderer.ClearBuffer(nullptr, m_uiClearMode);
    }
    bool bOk = PerformRendering(kRenderer);
    if (bOwnTarget)
    {
        kRenderer.EndUsingRenderTargetGroup();
    }
    // The time includes target changes and clears; a step that returns early keeps its previous
    // value.
    m_fRenderTime = std::chrono::duration<float>(std::chrono::steady_clock::now() - kStart).count();
    return bOk;
}
