#pragma once

#include "platform/window/SDLGLPresenter.h"

#include <cstdint>

// The main window's framebuffer from the renderer's device options: MULTISAMPLING samples a pixel and the
// depth/stencil format DEPTHFORMAT names by the device's format number (0 leaves the choice to the device).
class KYNSurfaceFormat
{
public:
    // The device's largest multisample kind.
    static constexpr uint32_t kMostSamples = 16;

    // A value the device has no format for is logged once and stands for its nearest one (the most samples,
    // the usual 24 depth and 8 stencil bits).
    static SDLGLPresenter::SurfaceFormat FromDeviceOptions(uint32_t multisampling, uint32_t depthFormat);
};
