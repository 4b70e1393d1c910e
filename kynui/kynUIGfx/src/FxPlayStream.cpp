/*
 * Plays one movie and draws it either into the render target in use or into a texture, its own or
 * another stream's. Advance steps the movie by the time passed and marks the stream dirty when the
 * movie reports a change; Render draws it and takes the mark away. The layout calls store place
 * and size, and Render hands them to the movie again once the target's real size is known. The
 * player is looked up at each use, because a stream can outlive it.
 */
#include "kynUIGfx/FxPlayStream.h"

#include "kynUIGfx/FxDeviceStateBlock.h"
#include "kynUIGfx/FxDrawFrame.h"
#include "kynUIGfx/FxPlaybackManager.h"

#include "platform/engine/NiRenderer.h"
#include "platform/movie/GRenderer.h"

FxPlayStream::FxPlayStream(GFxLoader& loader, const char* path, const SystemClock& clock)
    : m_clock(clock), m_name(path != nullptr ? path : "")
{
    NoteShownChange();
    m_definition = loader.CreateMovie(m_name.c_str());
    if (m_definition == nullptr)
        return;
    m_info = m_definition->GetMovieInfo();
    m_movie = loader.CreateInstance(*m_definition);
    if (m_movie == nullptr)
        return;
    m_width = m_info.width;
    m_height = m_info.height;
    // The first step measures its elapsed time from here, after loading, so the time spent loading
    // is not played.
    m_lastAdvanceTime = static_cast<uint32_t>(m_clock.ReadMilliseconds());
}

FxPlayStream::FxPlayStream(const char* name, const GFxMovieInfo& info, const SystemClock& clock)
    : m_clock(clock), m_name(name != nullptr ? name : ""), m_info(info), m_width(info.width),
      m_height(info.height)
{
    NoteShownChange();
}

FxPlayStream::~FxPlayStream()
{
    NoteShownChange();
}

void FxPlayStream::SetRenderConfig(GFxRenderConfigPtr config)
{
    m_renderConfig = std::move(config);
    if (m_movie != nullptr)
        m_movie->SetRenderConfig(m_renderConfig);
}

// The weak pointer watches a shared cell holding the player's address. The player drops that cell
// when it is destroyed, so a stream kept elsewhere gets null here instead of a dangling pointer.
FxPlaybackManager* FxPlayStream::Player() const
{
    const std::shared_ptr<FxPlaybackManager* const> player = m_player.lock();
    return player != nullptr ? *player : nullptr;
}

// Only this stream's references go; a stream sharing the texture keeps its own. The mode flags
// stay too, so a texture stream draws nothing until it is given a new target.
void FxPlayStream::DropTexture()
{
    m_renderTarget = nullptr;
    m_renderTexture = nullptr;
    NoteShownChange();
}

// Goes back to drawing on the screen. Until Render knows the target, the movie gets a buffer that
// just reaches the far corner: x 10 with width 200 gives 210.
void FxPlayStream::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, bool transparent)
{
    m_x = x;
    m_y = y;
    // A side of zero or less falls back to the movie's own, so width 0 for a movie 800 wide gives
    // 800.
    m_width = width > 0 ? width : m_info.width;
    m_height = height > 0 ? height : m_info.height;
    m_transparent = transparent;
    DropTexture();
    m_rendersToTexture = false;
    m_sharesTexture = false;
    // Mouse events take the new place at once; the target's size is known when the stream draws.
    if (m_movie != nullptr)
        m_movie->SetViewport(m_x + m_width, m_y + m_height, m_x, m_y, m_width, m_height,
                             transparent ? GFxMovieView::kTransparent : 0);
}

void FxPlayStream::GetViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const
{
    x = m_x;
    y = m_y;
    width = m_width;
    height = m_height;
}

// When the first check fails nothing changes. When making the texture or target fails, the stream
// has already switched to texture mode with the new size, and Render skips it for want of a
// target.
bool FxPlayStream::SetRenderTexture(int32_t width, int32_t height, bool flag, bool transparent)
{
    FxPlaybackManager* player = Player();
    if (m_movie == nullptr || player == nullptr || width <= 0 || height <= 0)
        return false;
    NiRenderer* engineRenderer = player->GetEngineRenderer();
    DropTexture();
    m_rendersToTexture = true;
    m_sharesTexture = false;
    m_textureFlag = flag;
    m_x = 0;
    m_y = 0;
    m_width = width;
    m_height = height;
    m_transparent = transparent;
    m_renderTexture = NiRenderedTexture::Create(static_cast<unsigned int>(width),
                                                static_cast<unsigned int>(height), engineRenderer);
    m_renderTarget =
        m_renderTexture != nullptr ? NiRenderTargetGroup::Create(m_renderTexture, engineRenderer) : nullptr;
    if (m_renderTarget == nullptr)
    {
        DropTexture();
        return false;
    }
    // Mouse events take the texture's pixels at once, as a clicked surface gives them.
    m_movie->SetViewport(width, height, 0, 0, width, height,
                         GFxMovieView::kRenderTexture | (transparent ? GFxMovieView::kTransparent : 0));
    MarkDirty();
    return true;
}

// Draws into a part of the other stream's texture, at x and y. The references are taken once: if
// the other stream makes a new texture later, this one keeps the old one until it shares again.
bool FxPlayStream::ShareRenderTexture(FxPlayStream& other, int32_t x, int32_t y, int32_t width,
                                      int32_t height, bool flag, bool transparent)
{
    if (m_movie == nullptr || Player() == nullptr || other.m_renderTarget == nullptr)
        return false;
    DropTexture();
    m_rendersToTexture = true;
    m_sharesTexture = true;
    m_textureFlag = flag;
    m_transparent = transparent;
    m_renderTexture = other.m_renderTexture;
    m_renderTarget = other.m_renderTarget;
    m_sharedWidth = other.m_width;
    m_sharedHeight = other.m_height;
    m_x = x;
    m_y = y;
    m_width = width > 0 ? width : m_info.width;
    m_height = height > 0 ? height : m_info.height;
    MarkDirty();
    return true;
}

// Only the latest state is kept, so several calls between two steps reach the movie as a single
// move.
void FxPlayStream::SetMouseState(int32_t x, int32_t y, int32_t buttons)
{
    m_mouseX = x;
    m_mouseY = y;
    m_mouseButtons = buttons;
    m_mousePending = true;
}

bool FxPlayStream::Advance(int64_t now)
{
    if (m_movie == nullptr)
        return false;
    // Times are 32-bit milliseconds. A negative time, or one before the last step, is replaced by
    // a clock reading, since the unsigned subtraction below would otherwise wrap to a huge elapsed
    // time.
    uint32_t time = static_cast<uint32_t>(now);
    if (now < 0 || time < m_lastAdvanceTime)
        time = static_cast<uint32_t>(m_clock.ReadMilliseconds());
    if (m_nextAdvanceTime >= time)
        return false;
    // With an interval of 1 and 30 frames a second the wait is 33 ms: a step at 1000 sets 1033,
    // and as an equal time still waits, the next step comes at 1034 or later.
    m_nextAdvanceTime = time + static_cast<uint32_t>(advanceInterval * 1000.0f / m_info.frameRate);
    // The last time moves only when a step is taken, so calls turned away as too early lose no
    // time; it is all in the next step.
    const float elapsed = static_cast<float>(time - m_lastAdvanceTime) / 1000.0f;
    m_lastAdvanceTime = time;
    // The move goes in ahead of the step, so the movie handles it before this frame runs.
    if (m_mousePending)
    {
        m_movie->HandleEvent({GFxEvent::MouseMove, static_cast<float>(m_mouseX), static_cast<float>(m_mouseY),
                              m_mouseButtons});
        m_mousePending = false;
    }
    ++m_frameCount;
    // A stopped stream still steps the movie, by zero seconds. The return value tells that a step
    // was taken, not that the picture changed.
    if (m_movie->Advance(m_playState == Stopped ? 0.0f : speed * elapsed))
        MarkDirty();
    return true;
}

// Steps at once, past the interval, the speed factor and the waiting mouse state. The last step's
// time is left alone, so the next Advance still counts the whole time since then.
bool FxPlayStream::AdvanceMovie(float seconds)
{
    if (m_movie == nullptr)
        return false;
    if (m_movie->Advance(m_playState == Stopped ? 0.0f : seconds))
        MarkDirty();
    return true;
}

bool FxPlayStream::RecreateRenderTexture()
{
    advanceInterval = 1.0f;
    // The texture keeps the size the stream is laid out at, which a caller may have made smaller than the
    // movie's own.
    const bool made = SetRenderTexture(m_width, m_height, false, true);
    // The zero step runs even when the texture could not be made; the result speaks for the
    // texture alone.
    AdvanceMovie(0.0f);
    return made;
}

bool FxPlayStream::Invoke(const char* path, const GFxValue* args, unsigned int argCount, GFxValue* result)
{
    if (m_movie == nullptr)
        return false;
    const bool called = m_movie->Invoke(path, result, args, argCount);
    // What the call changed shows with the next advance's report; a texture drawn by hand draws it now.
    MarkDirty();
    return called;
}

void FxPlayStream::Render(bool onlyIfNeeded, bool saveDeviceState)
{
    FxPlaybackManager* player = Player();
    if (m_movie == nullptr || player == nullptr || player->GetEngineRenderer() == nullptr)
        return;
    // Only a texture keeps its picture between draws, so a stream on the screen draws even when it
    // is not dirty.
    if (onlyIfNeeded && m_rendersToTexture && !m_dirty)
        return;
    // A texture stream whose texture could not be made or was dropped has nowhere to draw; the screen is not
    // its place.
    if (m_rendersToTexture && m_renderTarget == nullptr)
        return;
    NiRenderer& renderer = *player->GetEngineRenderer();
    const FxDrawFrame frame(renderer, m_rendersToTexture);
    // The movie draws with state of its own; what the frame had set goes back afterwards.
    FxDeviceStateBlock* deviceState = saveDeviceState ? player->GetDeviceState() : nullptr;
    // This must come before the target changes below, because the block also records the target in
    // use and Apply brings it back at the end.
    if (deviceState != nullptr)
        deviceState->Capture(renderer);
    NiRenderTargetGroup* previous = renderer.GetCurrentRenderTargetGroup();
    const NiColorA background = renderer.GetBackgroundColor();
    int32_t bufferWidth = 0, bufferHeight = 0;
    bool drawn = true;
    if (m_rendersToTexture)
    {
        // The group in use is closed before the texture's own is opened.
        if (previous != nullptr)
            renderer.EndUsingRenderTargetGroup();
        // A transparent stream starts from a clear texture unless it draws into another stream's.
        renderer.SetBackgroundColor(NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
        drawn = renderer.BeginUsingRenderTargetGroup(m_renderTarget, m_transparent && !m_sharesTexture
                                                                         ? NiRenderer::CLEAR_ALL
                                                                         : NiRenderer::CLEAR_NONE);
        // The clear happens while the target is being opened, so the frame's background colour can
        // go back right after it.
        renderer.SetBackgroundColor(background);
        bufferWidth = static_cast<int32_t>(m_renderTarget->GetWidth());
        bufferHeight = static_cast<int32_t>(m_renderTarget->GetHeight());
    }
    else
    {
        // On the screen the buffer is the group in use, else the default one, else the stream's
        // own size.
        NiRenderTargetGroup* target = previous != nullptr ? previous : renderer.GetDefaultRenderTargetGroup();
        bufferWidth = target != nullptr ? static_cast<int32_t>(target->GetWidth()) : m_width;
        bufferHeight = target != nullptr ? static_cast<int32_t>(target->GetHeight()) : m_height;
    }
    if (drawn)
    {
        uint32_t flags = 0;
        if (m_rendersToTexture)
            flags |= GFxMovieView::kRenderTexture;
        if (m_transparent)
            flags |= GFxMovieView::kTransparent;
        // The place is relative to the whole buffer: a 100 by 50 stream at 10, 20 in a 512 by 512
        // texture covers only that part of it.
        m_movie->SetViewport(bufferWidth, bufferHeight, m_x, m_y, m_width, m_height, flags);
        m_movie->SetBackgroundAlpha(m_transparent ? 0.0f : 1.0f);
        m_movie->Display(player->GetKitRenderer());
        // Closed only inside this branch, as a target the renderer refused was never opened.
        if (m_rendersToTexture)
            renderer.EndUsingRenderTargetGroup();
    }
    // Without a block the earlier target is opened again by hand, uncleared so that what it
    // already shows stays.
    if (deviceState != nullptr)
        deviceState->Apply(renderer);
    else if (m_rendersToTexture && previous != nullptr)
        renderer.BeginUsingRenderTargetGroup(previous, NiRenderer::CLEAR_NONE);
    if (!drawn)
    {
        // The renderer refused the texture's target: the texture keeps its old picture, and the stream
        // stays dirty for the player's next texture pass.
        player->DrawAtNextPass(this);
        return;
    }
    m_dirty = false;
}

// Losing the device and getting it back are treated alike: a texture's picture counts as stale and
// is drawn again.
bool FxPlayStream::OnDeviceEvent(bool)
{
    if (m_rendersToTexture)
        MarkDirty();
    return true;
}
