#pragma once

#include "platform/engine/NiRenderer.h"

// Texture drawing between the renderer's frames. Movies change during the update, outside the frame (a
// call from the game, the UI's texture pass), and the renderer makes a target current only inside a frame;
// a texture drawn then gets an off-screen frame of its own, ended when this goes. Inside a frame, or when
// the renderer cannot open one, it does nothing; so it does when not asked for (a movie drawn to the screen).
class FxDrawFrame
{
public:
    explicit FxDrawFrame(NiRenderer& renderer, bool needed = true)
        : m_renderer(renderer),
          m_own(needed && renderer.GetFrameState() == NiRenderer::FRAMESTATE_OUTSIDE_FRAME &&
                renderer.BeginOffScreenFrame())
    {
    }
    ~FxDrawFrame()
    {
        if (m_own)
            m_renderer.EndOffScreenFrame();
    }
    FxDrawFrame(const FxDrawFrame&) = delete;
    FxDrawFrame& operator=(const FxDrawFrame&) = delete;

private:
    NiRenderer& m_renderer;
    bool m_own;
};
