/*
 * Keeps one snapshot of the renderer's device state, which Apply refuses to restore until Capture
 * has run.
 */
#include "kynUIGfx/FxDeviceStateBlock.h"

void FxDeviceStateBlock::Capture(const NiRenderer& renderer)
{
    m_state = renderer.CaptureDeviceState();
    m_captured = true;
    ++m_captures;
}

bool FxDeviceStateBlock::Apply(NiRenderer& renderer) const
{
    return m_captured && renderer.RestoreDeviceState(m_state);
}
