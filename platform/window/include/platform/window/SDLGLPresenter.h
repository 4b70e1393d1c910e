#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Surface;

// What a window's own framebuffer holds besides its colour: the samples of each pixel (below 2, one sample
// and no multisampling) and the bits of its depth and stencil buffers.
struct SDLGLSurfaceFormat
{
    int32_t samples = 0;
    int32_t depthBits = 24;
    int32_t stencilBits = 8;
    bool operator==(const SDLGLSurfaceFormat&) const = default;
};

// The OpenGL side of the main window: its context (the one the renderer draws with), the display's swap
// interval, the splash drawn on the GPU, and the present, which waits for the display and so paces the
// client's frames.
class SDLGLPresenter
{
public:
    using SurfaceFormat = SDLGLSurfaceFormat;

    // The context every window of the client gets, so the renderer can draw on the main window's: OpenGL 3.3
    // core, double-buffered, with the format's buffers. Takes effect for windows made after it.
    static void RequestContextAttributes(const SurfaceFormat& format = SurfaceFormat{});
    // The formats asked for in turn until the driver makes a window with one: the asked one, then its
    // samples halved down to 2, then none; then the same again with the usual 24 depth and 8 stencil bits.
    static std::vector<SurfaceFormat> FallbackFormats(const SurfaceFormat& asked);
    // The first of FallbackFormats the driver takes (makeWindow true); false when it takes none. refusal
    // holds the driver's reason for the first one it refused, empty when it took the asked one.
    static bool ChooseSurfaceFormat(const SurfaceFormat& asked,
                                    const std::function<bool(const SurfaceFormat&)>& makeWindow,
                                    SurfaceFormat& taken, std::string& refusal);
    // Asks the driver for adaptive synchronisation (-1), else for one swap a display refresh (1); answers
    // the interval taken, or 0 (unpaced) with the driver's refusal when it takes neither.
    static int ChooseSwapInterval(const std::function<int(int)>& setSwapInterval, std::string& refusal);

    // A context on a window made with SDL_WINDOW_OPENGL, presented at the display's interval; null when the
    // driver gives no context. A refused interval is logged once, here.
    static std::unique_ptr<SDLGLPresenter> Create(SDL_Window* window);
    ~SDLGLPresenter();
    SDLGLPresenter(const SDLGLPresenter&) = delete;
    SDLGLPresenter& operator=(const SDLGLPresenter&) = delete;

    int GetSwapInterval() const { return m_swapInterval; }
    void* GetContext() const { return m_context; }
    // White client area with the bitmap (when given) drawn 1:1 in its centre, from now on.
    bool SetSplash(SDL_Surface* bitmap);
    // Draws the splash and shows it; waits for the display when the interval is not 0.
    bool Present();
    // The colour of one pixel of what Present shows, as 0xRRGGBB.
    uint32_t ReadPixel(int32_t x, int32_t y);

private:
    struct Functions;
    SDLGLPresenter(SDL_Window* window, void* context, std::unique_ptr<Functions> functions);
    bool MakeCurrent();
    void Draw();

    SDL_Window* m_window;
    void* m_context;
    std::unique_ptr<Functions> m_gl;
    int m_swapInterval = 0;
    bool m_hasSplash = false;
    uint32_t m_texture = 0;
    uint32_t m_framebuffer = 0;
    int32_t m_splashWidth = 0;
    int32_t m_splashHeight = 0;
};
