/*
 * Samples the renderer backend's resource bytes, or 0 without a renderer.
 */
#include "kynrender/DXMemUsage.h"

#include "platform/engine/NiRenderer.h"

float DXMemUsage::TakeSample()
{
    return m_renderer != nullptr ? ToSample(static_cast<double>(m_renderer->GetBackend().GetResourceBytes()))
                                 : 0.0f;
}
