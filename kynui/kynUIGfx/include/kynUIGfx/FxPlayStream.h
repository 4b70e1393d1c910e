#pragma once

#include "platform/engine/NiRenderTargetGroup.h"
#include "platform/engine/NiRenderedTexture.h"
#include "platform/movie/GFxLoader.h"
#include "platform/system/SystemClock.h"

#include "kynutil/GFxValue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class FxPlaybackManager;
class GRenderer;
class NiRenderer;

// One playing movie with its viewport on the screen or the texture it draws into. Its name is the whole path
// it was loaded from: the profiler label and the key by which scenes find their streams.
class FxPlayStream : public NiRefObject
{
public:
    // Whether the movie's own time runs on its advances.
    enum PlayState
    {
        Playing,
        Stopped,
    };

    FxPlayStream(GFxLoader& loader, const char* path, const SystemClock& clock);
    ~FxPlayStream() override;

    // One count over every stream of the process of the changes to what the streams show: a stream made or
    // let go, moved, given a texture, or changed by its movie's advance or a call, and each change the caller
    // notes (a player's list, a scene's drawing switched). While it stands, the movies show what they showed
    // at the last frame, so a frame that draws nothing else new need not be drawn again.
    static uint64_t GetShownChanges() { return ms_shownChanges.load(std::memory_order_relaxed); }
    static void NoteShownChange() { ms_shownChanges.fetch_add(1, std::memory_order_relaxed); }

    virtual bool HasMovie() const { return m_movie != nullptr; }
    const std::string& GetName() const { return m_name; }
    GFxMovieView* GetMovie() const { return m_movie; }
    const GFxMovieInfo& GetMovieInfo() const { return m_info; }

    // The player whose renderers and device state block the stream draws with. The stream reaches them
    // through the player each time and keeps none of them, so a stream that outlives its player draws
    // nothing, and one drawn while the device is lost finds no block rather than a stale one.
    void SetPlayer(std::weak_ptr<FxPlaybackManager* const> player) { m_player = std::move(player); }
    // The configuration the movie draws with (the player's with or without edge anti-aliasing).
    void SetRenderConfig(GFxRenderConfigPtr config);
    const GFxRenderConfigPtr& GetRenderConfig() const { return m_renderConfig; }
    // Draws to the screen; a width or height of 0 or less takes the movie's native size. Drops any texture.
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, bool transparent);
    // Draws into a new texture of that size; false (and no texture) when it cannot be made.
    virtual bool SetRenderTexture(int32_t width, int32_t height, bool flag, bool transparent);
    // A texture of the movie's own size, advanced at every frame of the movie, with the movie's first
    // picture in it: what a stream needs before it is drawn into a texture by hand.
    bool RecreateRenderTexture();
    // Draws into the other stream's texture at (x, y), over an area of that size (0 or less: the movie's
    // own), so a movie can draw a smaller copy of itself into a texture made at a fraction of its size.
    virtual bool ShareRenderTexture(FxPlayStream& other, int32_t x, int32_t y, int32_t width, int32_t height,
                                    bool flag, bool transparent);
    bool ShareRenderTexture(FxPlayStream& other, int32_t x, int32_t y, bool flag, bool transparent)
    {
        return ShareRenderTexture(other, x, y, 0, 0, flag, transparent);
    }
    void DropTexture();

    // Advances the movie when at least advanceInterval of its frame has passed since the last advance; the
    // time is the clock's milliseconds, or -1 to read the clock.
    virtual bool Advance(int64_t now);
    // Runs the movie on by that many seconds at once, whatever its advance interval.
    virtual bool AdvanceMovie(float seconds);
    // Draws the movie; with onlyIfNeeded a texture stream whose movie has not changed is skipped. With
    // saveDeviceState the player's device state block is captured before and applied after it. A texture may
    // be drawn between the renderer's frames (it gets an off-screen frame of its own); when the renderer
    // refuses the texture's target, nothing is drawn, the stream stays dirty and its player draws it at its
    // next texture pass.
    virtual void Render(bool onlyIfNeeded, bool saveDeviceState);
    // Calls the movie's function at the dotted path with the values, its answer into result when one is
    // given; false without a movie or such a function. A movie that changed draws again on the next render.
    virtual bool Invoke(const char* path, const GFxValue* args, unsigned int argCount,
                        GFxValue* result = nullptr);
    // A stopped movie keeps its picture: its advances give it no time, while calls still change it.
    virtual void SetPlayState(PlayState state) { m_playState = state; }
    // A texture stream draws again after a device reset.
    bool OnDeviceEvent(bool lost);
    // The mouse as the movie gets it on its next advance.
    void SetMouseState(int32_t x, int32_t y, int32_t buttons);

    bool RendersToTexture() const { return m_rendersToTexture; }
    // Draws into another stream's texture, which that stream clears.
    bool SharesTexture() const { return m_sharesTexture; }
    bool IsDirty() const { return m_dirty; }
    virtual NiRenderedTexture* GetRenderTexture() const { return m_renderTexture; }
    NiRenderTargetGroup* GetRenderTarget() const { return m_renderTarget; }
    int32_t GetFrameCount() const { return m_frameCount; }
    void GetViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;

    float speed = 1.0f;
    float advanceInterval = 0.8f;
    bool advanceEnabled = true;
    bool displayEnabled = true;
    bool textureEnabled = true;

protected:
    // A stream of that name and movie size without a movie view, for streams that stand in for one.
    FxPlayStream(const char* name, const GFxMovieInfo& info, const SystemClock& clock);

private:
    FxPlaybackManager* Player() const;
    void MarkDirty()
    {
        m_dirty = true;
        NoteShownChange();
    }

    static inline std::atomic<uint64_t> ms_shownChanges{0};

    std::weak_ptr<FxPlaybackManager* const> m_player;
    const SystemClock& m_clock;
    GFxRenderConfigPtr m_renderConfig;
    NiRenderedTexturePtr m_renderTexture;
    NiRenderTargetGroupPtr m_renderTarget;
    std::string m_name;
    GFxMovieInfo m_info;
    GFxMovieDefPtr m_definition;
    GFxMovieViewPtr m_movie;
    int32_t m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    bool m_transparent = false;
    bool m_rendersToTexture = false;
    bool m_textureFlag = false;
    bool m_sharesTexture = false;
    int32_t m_sharedWidth = 0, m_sharedHeight = 0;
    bool m_dirty = true;
    int32_t m_mouseX = -1000, m_mouseY = -1000, m_mouseButtons = 0;
    bool m_mousePending = false;
    uint32_t m_lastAdvanceTime = 0;
    uint32_t m_nextAdvanceTime = 0;
    int32_t m_frameCount = 0;
    PlayState m_playState = Playing;
};
using FxPlayStreamPtr = NiPointer<FxPlayStream>;

// An answer that hands a stream to its asker (the result of UILoadScene) gives it one reference of its own,
// so that a stream its maker does not keep outlives the answer; the asker takes it over with
// TakeAnsweredStream.
inline FxPlayStream* HandOutStream(FxPlayStream* stream)
{
    if (stream != nullptr)
    {
        stream->IncRefCount();
    }
    return stream;
}

// Takes over a stream that an answer hands out with one reference of its own for the asker: the answer's
// pointer is cleared and its reference passes to the smart pointer returned.
inline FxPlayStreamPtr TakeAnsweredStream(FxPlayStream*& answered)
{
    FxPlayStreamPtr stream = answered;
    if (answered != nullptr)
    {
        answered->DecRefCount();
        answered = nullptr;
    }
    return stream;
}
