/*
 * Puts a splash picture, or a plain fill, into an SDL window through a small OpenGL context
 * without shaders: the bitmap becomes a texture, the texture is attached to a framebuffer, and
 * Draw copies that framebuffer to the window. The format helpers belong to the time before the
 * window exists, since SDL reads the GL attributes when a window is created. Create then builds
 * the context and its function table, SetSplash uploads the bitmap, and Present and ReadPixel both
 * draw from the stored splash state. GL calls need this presenter's context to be current first.
 */
#include "platform/window/SDLGLPresenter.h"

#include "kynutil/KynLogger.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>

namespace
{
// An entry point reported as missing leaves a null pointer and gives false, which lets LoadAll
// chain the calls.
template <typename T> bool Load(T& function, const char* name)
{
    function = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    return function != nullptr;
}
} // namespace

// The few GL calls the splash needs, taken from the driver SDL loaded.
struct SDLGLPresenter::Functions
{
    // APIENTRY carries the driver's calling convention, which on 32-bit Windows differs from the
    // compiler's default.
    void(APIENTRY* Viewport)(GLint, GLint, GLsizei, GLsizei) = nullptr;
    void(APIENTRY* ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
    void(APIENTRY* Clear)(GLbitfield) = nullptr;
    void(APIENTRY* GenTextures)(GLsizei, GLuint*) = nullptr;
    void(APIENTRY* DeleteTextures)(GLsizei, const GLuint*) = nullptr;
    void(APIENTRY* BindTexture)(GLenum, GLuint) = nullptr;
    void(APIENTRY* TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                               const void*) = nullptr;
    void(APIENTRY* PixelStorei)(GLenum, GLint) = nullptr;
    void(APIENTRY* ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = nullptr;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;

    // Stops at the first entry point not found and leaves the later pointers null, so a table that
    // returned false must not be used. Create calls this with the context current, because on some
    // platforms the addresses belong to the current context.
    bool LoadAll()
    {
        return Load(Viewport, "glViewport") && Load(ClearColor, "glClearColor") && Load(Clear, "glClear") &&
               Load(GenTextures, "glGenTextures") && Load(DeleteTextures, "glDeleteTextures") &&
               Load(BindTexture, "glBindTexture") && Load(TexImage2D, "glTexImage2D") &&
               Load(PixelStorei, "glPixelStorei") && Load(ReadPixels, "glReadPixels") &&
               Load(GenFramebuffers, "glGenFramebuffers") &&
               Load(DeleteFramebuffers, "glDeleteFramebuffers") &&
               Load(BindFramebuffer, "glBindFramebuffer") &&
               Load(FramebufferTexture2D, "glFramebufferTexture2D") &&
               Load(BlitFramebuffer, "glBlitFramebuffer");
    }
};

// SDL applies these to windows and contexts created afterwards, so the call has to come before the
// window is made. A sample count below 2 turns multisampling off: 1 gives 0 buffers and 0 samples,
// 4 gives 1 buffer and 4 samples.
void SDLGLPresenter::RequestContextAttributes(const SurfaceFormat& format)
{
    const bool multisampled = format.samples >= 2;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, std::max(0, format.depthBits));
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, std::max(0, format.stencilBits));
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisampled ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisampled ? format.samples : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// Lists the asked format with falling sample counts, then the default SurfaceFormat with the same
// counts. Asking for 8 samples gives 8, 4, 2 and 0 in each run.
std::vector<SDLGLPresenter::SurfaceFormat> SDLGLPresenter::FallbackFormats(const SurfaceFormat& asked)
{
    std::vector<SurfaceFormat> formats;
    auto addEverySampleCount = [&formats](SurfaceFormat format)
    {
        // 0 stands for no multisampling and is also the value that ends the loop below.
        if (format.samples < 2)
        {
            format.samples = 0;
        }
        for (;;)
        {
            // When the asked format differs from the default in its samples alone, the second run
            // adds nothing.
            if (std::find(formats.begin(), formats.end(), format) == formats.end())
            {
                formats.push_back(format);
            }
            if (format.samples == 0)
            {
                return;
            }
            // A half below 2 goes straight to 0: 6 gives 3, then 0.
            format.samples = format.samples / 2 >= 2 ? format.samples / 2 : 0;
        }
    };
    addEverySampleCount(asked);
    SurfaceFormat usual;
    usual.samples = asked.samples;
    addEverySampleCount(usual);
    return formats;
}

// Stops at the first format makeWindow accepts; taken is written only then. A filled refusal
// together with true means that a fallback was used.
bool SDLGLPresenter::ChooseSurfaceFormat(const SurfaceFormat& asked,
                                         const std::function<bool(const SurfaceFormat&)>& makeWindow,
                                         SurfaceFormat& taken, std::string& refusal)
{
    refusal.clear();
    for (const SurfaceFormat& format : FallbackFormats(asked))
    {
        if (makeWindow(format))
        {
            taken = format;
            return true;
        }
        // Keeps the first error, which belongs to the format that was asked for.
        if (refusal.empty())
        {
            const char* error = SDL_GetError();
            refusal = error != nullptr && *error != '\0' ? error : "no reason given";
        }
    }
    return false;
}

// Tries -1, SDL's adaptive sync, where a late frame swaps at once, then 1, which waits for the
// display. A result of 1 leaves refusal empty even though -1 was refused.
int SDLGLPresenter::ChooseSwapInterval(const std::function<int(int)>& setSwapInterval, std::string& refusal)
{
    refusal.clear();
    for (int interval : {-1, 1})
    {
        if (setSwapInterval(interval) == 0)
        {
            return interval;
        }
    }
    // Read before the next call, which may replace SDL's error text.
    const char* error = SDL_GetError();
    refusal = error != nullptr && *error != '\0' ? error : "no reason given";
    setSwapInterval(0);
    return 0;
}

std::unique_ptr<SDLGLPresenter> SDLGLPresenter::Create(SDL_Window* window)
{
    if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0)
    {
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr)
    {
        return nullptr;
    }
    auto functions = std::make_unique<Functions>();
    // No presenter owns the context yet, so a failure here has to delete it by hand.
    if (SDL_GL_MakeCurrent(window, context) != 0 || !functions->LoadAll())
    {
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    std::unique_ptr<SDLGLPresenter> presenter(new SDLGLPresenter(window, context, std::move(functions)));
    std::string refusal;
    // The swap interval belongs to the current context, so this must follow SDL_GL_MakeCurrent.
    presenter->m_swapInterval = ChooseSwapInterval(SDL_GL_SetSwapInterval, refusal);
    if (presenter->m_swapInterval == 0)
    {
        GetKynLogger().LogF(3,
                            u"Main window: the display driver refuses a swap interval (%S); frames do not "
                            u"wait for the display",
                            refusal.c_str());
    }
    return presenter;
}

// Takes over the context, which the destructor deletes. The window is only borrowed and must
// outlive the presenter.
SDLGLPresenter::SDLGLPresenter(SDL_Window* window, void* context, std::unique_ptr<Functions> functions)
    : m_window(window), m_context(context), m_gl(std::move(functions))
{
}

SDLGLPresenter::~SDLGLPresenter()
{
    // Deleting GL objects needs their context current; if that fails, just the context is deleted.
    if (MakeCurrent())
    {
        if (m_framebuffer != 0)
        {
            m_gl->DeleteFramebuffers(1, &m_framebuffer);
        }
        if (m_texture != 0)
        {
            m_gl->DeleteTextures(1, &m_texture);
        }
    }
    SDL_GL_DeleteContext(m_context);
}

bool SDLGLPresenter::MakeCurrent()
{
    return SDL_GL_MakeCurrent(m_window, m_context) == 0;
}

// The caller keeps its bitmap; only the converted copy is freed here. A null bitmap or failed
// conversion returns false but still marks a splash as set with size 0, so Draw fills the window
// white without a picture.
bool SDLGLPresenter::SetSplash(SDL_Surface* bitmap)
{
    if (!MakeCurrent())
    {
        return false;
    }
    m_hasSplash = true;
    m_splashWidth = m_splashHeight = 0;
    SDL_Surface* rgba =
        bitmap != nullptr ? SDL_ConvertSurfaceFormat(bitmap, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rgba == nullptr)
    {
        return false;
    }
    // Both names are made once and reused, so a later splash replaces the image in the same
    // texture.
    if (m_texture == 0)
    {
        m_gl->GenTextures(1, &m_texture);
        m_gl->GenFramebuffers(1, &m_framebuffer);
    }
    m_gl->BindTexture(GL_TEXTURE_2D, m_texture);
    m_gl->PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // GL counts the row length in pixels and SDL the pitch in bytes, at 4 bytes per pixel; this
    // skips any padding at the row ends.
    m_gl->PixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    // Rows go up top first, so texture row 0 is the bitmap's top row.
    m_gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba->pixels);
    m_gl->PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // A blit reads from a framebuffer, not from a texture, hence the attachment.
    m_gl->BindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    m_gl->FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
    m_gl->BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    m_splashWidth = rgba->w;
    m_splashHeight = rgba->h;
    SDL_FreeSurface(rgba);
    return true;
}

void SDLGLPresenter::Draw()
{
    int width = 0, height = 0;
    // The size in pixels, which on high-DPI displays can exceed the window size.
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    m_gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    m_gl->Viewport(0, 0, width, height);
    const float shade = m_hasSplash ? 1.0f : 0.0f;
    m_gl->ClearColor(shade, shade, shade, 1.0f);
    m_gl->Clear(GL_COLOR_BUFFER_BIT);
    if (m_splashWidth > 0 && m_splashHeight > 0)
    {
        // Placed as on a window surface (top-left origin), flipped into GL's bottom-left one.
        const int left = width / 2 - m_splashWidth / 2;
        // In an 800x600 window a 400x200 splash gets left 200 and top 200, and the blit runs from
        // y 400 down to 200, which puts the bitmap's top row uppermost. A splash larger than the
        // window gets negative offsets and is cropped.
        const int top = height / 2 - m_splashHeight / 2;
        m_gl->BindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
        m_gl->BlitFramebuffer(0, 0, m_splashWidth, m_splashHeight, left, height - top, left + m_splashWidth,
                              height - top - m_splashHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // ReadPixel reads from the bound read framebuffer, so the window has to be bound again.
        m_gl->BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }
}

bool SDLGLPresenter::Present()
{
    if (!MakeCurrent())
    {
        return false;
    }
    // Drawn anew each time, because the back buffer's content is undefined after a swap.
    Draw();
    SDL_GL_SwapWindow(m_window);
    return true;
}

// Gives the colour as 0xRRGGBB without alpha, from a fresh drawing that is not swapped to the
// screen. A point outside the window gives 0, the same as black.
uint32_t SDLGLPresenter::ReadPixel(int32_t x, int32_t y)
{
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    if (!MakeCurrent() || x < 0 || y < 0 || x >= width || y >= height)
    {
        return 0;
    }
    Draw();
    uint8_t rgba[4] = {};
    m_gl->PixelStorei(GL_PACK_ALIGNMENT, 1);
    // The caller's y counts from the top, GL's from the bottom: with height 600, y 0 reads row
    // 599.
    m_gl->ReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2];
}
