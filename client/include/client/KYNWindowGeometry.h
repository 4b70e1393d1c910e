#pragma once

#include "platform/window/SDLWindow.h"

#include <cstdint>

// The main window's place and frame from WINDOWED, WIDTH and HEIGHT: 1 a framed window placed by the window
// manager, 2 borderless over the whole desktop (whose size becomes WIDTH and HEIGHT), anything else
// borderless at the top left.
class KYNWindowGeometry
{
public:
    static constexpr int32_t kMinWidth = 800;
    static constexpr int32_t kMinHeight = 600;

    // writeBackSize is set when WIDTH and HEIGHT are to be stored as the desktop's size.
    static SDLWindow::Geometry Compute(uint32_t windowed, uint32_t width, uint32_t height,
                                       int32_t desktopWidth, int32_t desktopHeight, bool& writeBackSize);
};
