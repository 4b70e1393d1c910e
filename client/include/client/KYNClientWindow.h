#pragma once

#include <string>

class KYNInterfaceTable;
class SDLWindow;

// Creates the main window from the configuration (WINDOWED, WIDTH, HEIGHT, VERSION, and the renderer's
// MULTISAMPLING and DEPTHFORMAT for its framebuffer) and paints the splash.
class KYNClientWindow
{
public:
    static constexpr const char* kSplashBitmap = "res/textures/ui/LoadingTessar.bmp";

    // False when the window could not be made; the configuration is read through the table's interface 0.
    static bool Create(KYNInterfaceTable& table, SDLWindow& window,
                       const std::string& splashPath = kSplashBitmap);
};
