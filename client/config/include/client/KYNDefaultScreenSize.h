#pragma once

#include <cstdint>

// The screen size taken where the settings hold no WIDTH and HEIGHT: the main window, the renderer's back
// buffer and the hardware tiers' first-run settings all fall back on it, so that the first frame is drawn at
// the size of the window it is shown in.
struct KYNDefaultScreenSize
{
    static constexpr uint32_t kWidth = 1024;
    static constexpr uint32_t kHeight = 768;
};
