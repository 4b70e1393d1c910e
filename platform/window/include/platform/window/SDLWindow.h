#pragma once

#include "platform/window/SDLEventTranslator.h"
#include "platform/window/SDLGLPresenter.h"
#include "platform/window/WindowMessage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

// The client's main window over SDL2: created framed, borderless over the desktop or borderless at the top
// left; paints the splash; presents its frames at the display's interval; reads its events as window
// messages; reads the clipboard.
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

    SDLWindow();
    ~SDLWindow();
    SDLWindow(const SDLWindow&) = delete;
    SDLWindow& operator=(const SDLWindow&) = delete;

    // Starts SDL's video (and game controllers) when not yet started; false with a log text on failure.
    // A video driver that shows nothing ("dummy", "offscreen") counts only where a driver was asked for: SDL
    // falls back to its offscreen driver when no display answers, and a window there is seen by nobody and
    // paced by no display, so the client runs without one instead.
    static bool InitialiseVideo(std::string& error);
    // Whether the current driver's windows are seen, or were asked for (requested: SDL's video driver hint).
    static bool ShowsWindows(const char* driver, const char* requested);
    // SDL's drivers whose windows draw nowhere to be seen: "dummy" and "offscreen".
    static bool DrawsNothing(const char* driver);
    // Size of the desktop of the first display, 0 x 0 when unknown.
    static void GetDesktopSize(int32_t& width, int32_t& height);

    // An OpenGL window where the video driver has OpenGL (its frames then wait for the display), else a plain
    // one whose frames are not paced (SDL's dummy driver of headless runs). Its framebuffer has the surface
    // format asked for, or the first fallback the driver takes (logged once, with the driver's reason).
    bool Create(const std::string& title, const Geometry& geometry, int32_t minWidth, int32_t minHeight,
                const SDLGLPresenter::SurfaceFormat& surface = SDLGLPresenter::SurfaceFormat{});
    // The surface format the window's context was made with; the usual one for a window without OpenGL.
    const SDLGLPresenter::SurfaceFormat& GetSurfaceFormat() const { return m_surfaceFormat; }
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
    // Shows the frame; with OpenGL it waits for the display's next refresh, so the loop runs at its rate.
    // False (returning at once) for a window without OpenGL.
    bool Present();
    // Once set, the renderer presents the window's frames and Present leaves them alone.
    void SetRendererPresents(bool presents) { m_rendererPresents = presents; }
    // The renderer presented a frame (it may leave one out that would show what the window shows already).
    void NoteRendererPresented() { m_rendererPresented = true; }
    // Whether the renderer presented a frame since the last call.
    bool TakeRendererPresented()
    {
        const bool presented = m_rendererPresented;
        m_rendererPresented = false;
        return presented;
    }
    // Whether the window was shown, exposed, resized or restored since the last call (and at first): what it
    // shows then is no longer sure to be the last frame presented, which must be drawn again.
    bool TakeExposed()
    {
        const bool exposed = m_exposed;
        m_exposed = false;
        return exposed;
    }
    // Places and sizes the window so that its outer rectangle, frame included, is the given one, then queues
    // the end of a move or size (WindowMessage::kExitSizeMove), as after the user dragged it.
    bool SetOuterRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // Sizes the window, where it stands, so that its outer rectangle measures width x height: the size a
    // drag was corrected to.
    bool SetOuterSize(int32_t width, int32_t height);
    // The frame's widths around the client area, 0 without a frame.
    void GetFrame(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
    // The swap interval frames are presented at: -1 adaptive, 1 every refresh, 0 unpaced.
    int GetSwapInterval() const;
    // The refresh rate in hertz of the display the window is on, 0 when the display does not say.
    int32_t GetRefreshRate() const;
    // The window's OpenGL context, null without one.
    void* GetGLContext() const;
    void Destroy();

    // Queues a quit, which the next PollMessages reads as the window's close; false when SDL has no events.
    static bool RequestQuit();

    static std::u16string GetClipboardText();
    static bool SetClipboardText(const std::u16string& text);

    SDL_Window* GetSdlWindow() const { return m_window; }

private:
    SDL_Window* m_window = nullptr;
    std::unique_ptr<SDLGLPresenter> m_presenter;
    SDLGLPresenter::SurfaceFormat m_surfaceFormat;
    SDLEventTranslator m_translator;
    bool m_rendererPresents = false;
    bool m_rendererPresented = false;
    bool m_exposed = true;
};
