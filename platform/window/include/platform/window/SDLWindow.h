#pragma once

#include "platform/window/SDLEventTranslator.h"
#include "platform/window/WindowMessage.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

// The client's main window over SDL2: created framed, borderless over the desktop or borderless at the top
// left; paints the splash; reads its events as window messages; reads the clipboard.
class SDLWindow
{
public:
    enum class Style
    {
        Framed,
        Borderless,
    };
    struct Geometry
    {
        Style style = Style::Framed;
        int32_t x = 0;
        int32_t y = 0;
        // Client area.
        int32_t width = 800;
        int32_t height = 600;
        // Placed by the window manager.
        bool centred = false;
    };

    SDLWindow() = default;
    ~SDLWindow();
    SDLWindow(const SDLWindow&) = delete;
    SDLWindow& operator=(const SDLWindow&) = delete;

    // Starts SDL's video (and game controllers) when not yet started; false with a log text on failure.
    static bool InitialiseVideo(std::string& error);
    // Size of the desktop of the first display, 0 x 0 when unknown.
    static void GetDesktopSize(int32_t& width, int32_t& height);

    bool Create(const std::string& title, const Geometry& geometry, int32_t minWidth, int32_t minHeight);
    bool IsOpen() const { return m_window != nullptr; }
    void GetClientSize(int32_t& width, int32_t& height) const;
    void GetPosition(int32_t& x, int32_t& y) const;
    bool IsBorderless() const;
    std::string GetTitle() const;
    // White client area with the bitmap drawn 1:1 in its centre; white alone when the file does not load.
    bool ShowSplashBitmap(const std::string& bmpPath);
    // The colour of one pixel of the window surface, as 0xRRGGBB (for checks of what was painted).
    uint32_t ReadPixel(int32_t x, int32_t y) const;
    // Every waiting event as window messages; no waiting.
    void PollMessages(std::vector<WindowMessage>& out);
    void Destroy();

    static std::u16string GetClipboardText();
    static bool SetClipboardText(const std::u16string& text);

    SDL_Window* GetSdlWindow() const { return m_window; }

private:
    SDL_Window* m_window = nullptr;
    SDLEventTranslator m_translator;
};
