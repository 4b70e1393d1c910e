/*
 * Wraps one SDL window that draws through an OpenGL presenter when the driver grants a context,
 * and through SDL's window surface otherwise. InitialiseVideo comes first, since it turns down a
 * driver whose windows nobody sees; Create then sets m_window and, on the OpenGL path,
 * m_presenter. Drawing and pixel reading choose their path by whether m_presenter is set. Events
 * run from SDL's queue through PollMessages and the translator into the caller's list, and
 * SetOuterRect and RequestQuit feed that same queue.
 */
#include "platform/window/SDLWindow.h"

#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/window/SDLGLPresenter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

SDLWindow::SDLWindow() = default;

SDLWindow::~SDLWindow()
{
    Destroy();
}

bool SDLWindow::InitialiseVideo(std::string& error)
{
    // Video that is already running is accepted as it stands: the driver check below is not
    // repeated.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        error = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // The hint also reflects the SDL_VIDEODRIVER environment variable, so a "dummy" driver passes
    // when it was asked for and fails when SDL merely fell back to it.
    if (!ShowsWindows(driver, SDL_GetHint(SDL_HINT_VIDEODRIVER)))
    {
        // The message is built before the subsystem quits, while the driver that owns the name is
        // still loaded.
        error = std::string("no display answers; SDL fell back to its \"") + (driver ? driver : "") +
                "\" driver, whose windows nobody sees";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // Without a pad subsystem the client still runs; keyboard and mouse do not need it.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    return true;
}

// An explicit request outranks the driver's kind, which lets headless runs work. The null test has
// to stay ahead of DrawsNothing, which hands the name straight to strcmp.
bool SDLWindow::ShowsWindows(const char* driver, const char* requested)
{
    if (driver == nullptr)
    {
        return false;
    }
    if (requested != nullptr && requested[0] != '\0')
    {
        return true;
    }
    return !DrawsNothing(driver);
}

// The driver name must not be null.
bool SDLWindow::DrawsNothing(const char* driver)
{
    return std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

// Measures display 0 only; 0 x 0 tells the caller that SDL could not say.
void SDLWindow::GetDesktopSize(int32_t& width, int32_t& height)
{
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
    {
        width = mode.w;
        height = mode.h;
        return;
    }
    width = height = 0;
}

// Tries OpenGL windows first and falls back to a plain one, so true means that a window exists,
// not that m_presenter does.
bool SDLWindow::Create(const std::string& title, const Geometry& geometry, int32_t minWidth,
                       int32_t minHeight, const SDLGLPresenter::SurfaceFormat& surface)
{
    // A second call replaces the window; without this the old one would leak and its surface
    // format would linger.
    Destroy();
    uint32_t flags = SDL_WINDOW_SHOWN;
    flags |= geometry.style == Style::Framed ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_BORDERLESS;
    // With centred set, the placement is left to SDL and geometry.x and geometry.y are ignored.
    const int x = geometry.centred ? SDL_WINDOWPOS_UNDEFINED : geometry.x;
    const int y = geometry.centred ? SDL_WINDOWPOS_UNDEFINED : geometry.y;
    // The pixel format of a window's own framebuffer is fixed when the window is made, so a format the
    // driver refuses means a new window, not a new context.
    auto makeWindow = [&](const SDLGLPresenter::SurfaceFormat& format)
    {
        // The attributes go in before SDL_CreateWindow because SDL reads them while it makes the
        // window.
        SDLGLPresenter::RequestContextAttributes(format);
        m_window =
            SDL_CreateWindow(title.c_str(), x, y, geometry.width, geometry.height, flags | SDL_WINDOW_OPENGL);
        m_presenter = SDLGLPresenter::Create(m_window);
        // A window without a presenter is dropped at once, so the next format starts afresh and a
        // null m_window afterwards means that no format worked.
        if (m_window != nullptr && !m_presenter)
        {
            SDL_DestroyWindow(m_window);
            m_window = nullptr;
        }
        return m_window != nullptr;
    };
    std::string refusal;
    // Success together with a refusal text means that a later format was taken in place of the
    // requested one, which is worth a log line.
    if (SDLGLPresenter::ChooseSurfaceFormat(surface, makeWindow, m_surfaceFormat, refusal) &&
        !refusal.empty())
    {
        GetKynLogger().LogF(
            3,
            u"Main window: the display driver refuses %i samples with %i depth and %i stencil "
            u"bits (%S); it draws with %i samples, %i depth and %i stencil bits",
            static_cast<int>(surface.samples), static_cast<int>(surface.depthBits),
            static_cast<int>(surface.stencilBits), refusal.c_str(), static_cast<int>(m_surfaceFormat.samples),
            static_cast<int>(m_surfaceFormat.depthBits), static_cast<int>(m_surfaceFormat.stencilBits));
    }
    // The plain window is made without SDL_WINDOW_OPENGL, so that ShowSplashBitmap and ReadPixel
    // can use its window surface. The format goes back to its default because no context backs it.
    if (m_window == nullptr)
    {
        m_surfaceFormat = SDLGLPresenter::SurfaceFormat{};
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver != nullptr && std::string(driver) != "dummy")
        {
            // The driver's first refusal says why; the later ones may only repeat it.
            GetKynLogger().LogF(3, u"Main window: no OpenGL (%S); frames do not wait for the display",
                                refusal.c_str());
        }
        m_window = SDL_CreateWindow(title.c_str(), x, y, geometry.width, geometry.height, flags);
    }
    if (m_window == nullptr)
    {
        return false;
    }
    SDL_SetWindowMinimumSize(m_window, minWidth, minHeight);
    SDL_RaiseWindow(m_window);
    return true;
}

// The presenter goes first because it was made on this window. Both members end up empty, so
// repeated calls do no harm.
void SDLWindow::Destroy()
{
    m_presenter.reset();
    m_surfaceFormat = SDLGLPresenter::SurfaceFormat{};
    if (m_window != nullptr)
    {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
}

// False means that nothing was shown here: m_rendererPresents is set, there is no presenter, or
// its own Present failed.
bool SDLWindow::Present()
{
    return !m_rendererPresents && m_presenter && m_presenter->Present();
}

// Takes the rectangle with the frame included, while SDL positions and sizes the client area. With
// a frame of 8 left, 30 top, 8 right and 8 bottom, (100, 50, 800, 600) puts the client area at
// (108, 80) with 784 x 562.
bool SDLWindow::SetOuterRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (m_window == nullptr)
    {
        return false;
    }
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    GetFrame(left, top, right, bottom);
    SDL_SetWindowPosition(m_window, x + left, y + top);
    // SDL refuses sizes below 1, so a request smaller than the frame is raised to one pixel.
    SDL_SetWindowSize(m_window, std::max(1, width - left - right), std::max(1, height - top - bottom));
    SDL_Event moved{};
    moved.type = SDLEventTranslator::ExitSizeMoveEventType();
    // A type of -1 is SDL's sign that no event type could be registered. The result reports only
    // whether the event was queued; the window has been moved by then either way.
    return moved.type != static_cast<uint32_t>(-1) && SDL_PushEvent(&moved) == 1;
}

// SDL hands the borders over as top, left, bottom, right; the outputs are left, top, right,
// bottom. Zeros on failure make the outer and client rectangles the same.
void SDLWindow::GetFrame(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
{
    int t = 0, l = 0, b = 0, r = 0;
    // A borderless window, or a driver that does not know its frame, has none.
    if (m_window == nullptr || SDL_GetWindowBordersSize(m_window, &t, &l, &b, &r) != 0)
    {
        t = l = b = r = 0;
    }
    left = l;
    top = t;
    right = r;
    bottom = b;
}

// Resizes like SetOuterRect but keeps the position and queues no event.
bool SDLWindow::SetOuterSize(int32_t width, int32_t height)
{
    if (m_window == nullptr)
    {
        return false;
    }
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    GetFrame(left, top, right, bottom);
    SDL_SetWindowSize(m_window, std::max(1, width - left - right), std::max(1, height - top - bottom));
    return true;
}

int SDLWindow::GetSwapInterval() const
{
    return m_presenter ? m_presenter->GetSwapInterval() : 0;
}

// 0 stands for no window, a failed query and SDL's own "unspecified" rate alike.
int32_t SDLWindow::GetRefreshRate() const
{
    SDL_DisplayMode mode{};
    if (m_window == nullptr || SDL_GetWindowDisplayMode(m_window, &mode) != 0)
    {
        return 0;
    }
    return mode.refresh_rate;
}

void* SDLWindow::GetGLContext() const
{
    return m_presenter ? m_presenter->GetContext() : nullptr;
}

void SDLWindow::GetClientSize(int32_t& width, int32_t& height) const
{
    width = height = 0;
    if (m_window != nullptr)
    {
        SDL_GetWindowSize(m_window, &width, &height);
    }
}

void SDLWindow::GetPosition(int32_t& x, int32_t& y) const
{
    x = y = 0;
    if (m_window != nullptr)
    {
        SDL_GetWindowPosition(m_window, &x, &y);
    }
}

bool SDLWindow::IsBorderless() const
{
    return m_window != nullptr && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_BORDERLESS) != 0;
}

std::string SDLWindow::GetTitle() const
{
    return m_window != nullptr ? SDL_GetWindowTitle(m_window) : "";
}

// Returns whether the bitmap itself was drawn; the window is refreshed even when loading it
// failed.
bool SDLWindow::ShowSplashBitmap(const std::string& bmpPath)
{
    if (m_presenter)
    {
        SDL_Surface* bitmap = SDL_LoadBMP(bmpPath.c_str());
        const bool drawn = m_presenter->SetSplash(bitmap);
        // The bitmap is freed right after SetSplash, so the presenter must be finished with it by
        // then. SDL_FreeSurface accepts the null of a failed load.
        SDL_FreeSurface(bitmap);
        m_presenter->Present();
        return drawn;
    }
    SDL_Surface* surface = m_window != nullptr ? SDL_GetWindowSurface(m_window) : nullptr;
    if (surface == nullptr)
    {
        return false;
    }
    // White fills the margins around the bitmap, or the whole window if there is no bitmap.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
    bool drawn = false;
    if (SDL_Surface* bitmap = SDL_LoadBMP(bmpPath.c_str()))
    {
        // Centres the bitmap: 200 wide on a 640 surface starts at 220. One 800 wide starts at -80
        // and the blit clips both sides.
        SDL_Rect target{surface->w / 2 - bitmap->w / 2, surface->h / 2 - bitmap->h / 2, bitmap->w, bitmap->h};
        drawn = SDL_BlitSurface(bitmap, nullptr, surface, &target) == 0;
        SDL_FreeSurface(bitmap);
    }
    SDL_UpdateWindowSurface(m_window);
    return drawn;
}

// Gives 0xRRGGBB. Without a presenter, a point outside the surface reads 0, the same as black.
uint32_t SDLWindow::ReadPixel(int32_t x, int32_t y) const
{
    if (m_presenter)
    {
        return m_presenter->ReadPixel(x, y);
    }
    SDL_Surface* surface = m_window != nullptr ? SDL_GetWindowSurface(m_window) : nullptr;
    if (surface == nullptr || x < 0 || y < 0 || x >= surface->w || y >= surface->h)
    {
        return 0;
    }
    SDL_LockSurface(surface);
    const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    uint32_t value = 0;
    // Pixels may take fewer than four bytes, so only BytesPerPixel bytes are copied into the
    // zeroed value.
    SDL_memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_UnlockSurface(surface);
    uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

// Drains SDL's queue, then rewrites the sizing messages. The rewrite covers the whole list, so out
// must not still hold sizing messages from an earlier call, or they would be shifted twice.
void SDLWindow::PollMessages(std::vector<WindowMessage>& out)
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        if (event.type == SDL_WINDOWEVENT)
        {
            switch (event.window.event)
            {
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
                // Only raised here, never cleared; the event still goes on to the translator.
                m_exposed = true;
                break;
            default:
                break;
            }
        }
        m_translator.Translate(event, out);
    }
    // Runs after the queue is empty, so the translator has seen every waiting event before it
    // settles.
    m_translator.Settle(SDL_GetTicks(), out);
    // The sizing steps carry the outer rectangle, frame included, as the render interface measures it.
    int32_t x = 0, y = 0, left = 0, top = 0, right = 0, bottom = 0;
    GetPosition(x, y);
    GetFrame(left, top, right, bottom);
    for (WindowMessage& message : out)
    {
        if (message.message == WindowMessage::kSizing)
        {
            // The translator leaves the client width in rect[2] and the height in rect[3]. With
            // the client at (108, 80), 784 x 562 and borders 8, 30, 8, 8, the result is {100, 50,
            // 900, 650}.
            message.rect = {x - left, y - top, x + message.rect[2] + right, y + message.rect[3] + bottom};
        }
    }
}

// Only queues the event; the quit is seen when PollMessages next drains the queue.
bool SDLWindow::RequestQuit()
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    return SDL_PushEvent(&quit) == 1;
}

std::u16string SDLWindow::GetClipboardText()
{
    if (SDL_HasClipboardText() != SDL_TRUE)
    {
        return {};
    }
    char* text = SDL_GetClipboardText();
    std::u16string wide;
    if (text != nullptr)
    {
        wide = UTF8ToWString(text);
        // SDL allocates the text for the caller, so it is freed once converted.
        SDL_free(text);
    }
    return wide;
}

bool SDLWindow::SetClipboardText(const std::u16string& text)
{
    return SDL_SetClipboardText(WStringToUTF8(text).c_str()) == 0;
}
