#pragma once

#include "platform/engine/NiRenderer.h"

// The player's record of the device state the UI draws over: captured before a UI drawing pass and applied
// after it, so the frame goes on with its own target, camera and clear values. It holds the target it
// recorded, so the player releases it when the device is lost and makes a new one after the reset.
class FxDeviceStateBlock
{
public:
    void Capture(const NiRenderer& renderer);
    // False when nothing was captured or the recorded target cannot be made current again.
    bool Apply(NiRenderer& renderer) const;
    // How often the state was captured: once per UI pass, however many movies it draws.
    unsigned int GetCaptureCount() const { return m_captures; }

private:
    NiRenderer::DeviceState m_state;
    bool m_captured = false;
    unsigned int m_captures = 0;
};
