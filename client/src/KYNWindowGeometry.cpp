/*
 * Turns the configured window mode and size into the geometry the window is created with.
 */
#include "client/KYNWindowGeometry.h"

SDLWindow::Geometry KYNWindowGeometry::Compute(uint32_t windowed, uint32_t width, uint32_t height,
                                               int32_t desktopWidth, int32_t desktopHeight,
                                               bool& writeBackSize)
{
    SDLWindow::Geometry geometry;
    writeBackSize = false;
    geometry.style = windowed == 1 ? SDLWindow::Style::Framed : SDLWindow::Style::Borderless;
    geometry.centred = windowed == 1;
    // Mode 2 takes the desktop's size and asks the caller to store it. If the desktop size is
    // unknown, the window stays borderless but gets the configured size.
    if (windowed == 2 && desktopWidth > 0 && desktopHeight > 0)
    {
        geometry.width = desktopWidth;
        geometry.height = desktopHeight;
        writeBackSize = true;
        return geometry;
    }
    // Sizes beyond what a window can have stand for the largest one, never a negative size.
    geometry.width = static_cast<int32_t>(width > 16384 ? 16384 : width);
    // Limited before the cast: 4294967295 gives 16384, not -1.
    geometry.height = static_cast<int32_t>(height > 16384 ? 16384 : height);
    return geometry;
}
