/*
 * Draws one white billboard through a camera, culler, sorter and renderer into a 40 by 20
 * offscreen SDL window, then checks the centre pixel. Ownership sets the order: the window and
 * context come first, the backend is built on them and moved into the renderer, and the inner
 * scope destroys the renderer before the context and window go.
 */
#include "TestShapes.h"

#include "platform/engine/NiAlphaAccumulator.h"
#include "platform/engine/NiCullingProcess.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/ProceduralShapes.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

// The client shell makes the window and the context; the backend draws on them and leaves them alive.
TEST(GLWindow, BackendDrawsOnTheShellsWindowAndContext)
{
    // Must precede the video initialisation, which picks the driver; override priority beats an
    // SDL_VIDEODRIVER environment variable.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // SDL reads these attributes when the window and context are created, so setting them later
    // would not affect this context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* pkWindow = SDL_CreateWindow("shell", 0, 0, 40, 20, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(pkWindow, nullptr) << SDL_GetError();
    SDL_GLContext pkContext = SDL_GL_CreateContext(pkWindow);
    ASSERT_NE(pkContext, nullptr) << SDL_GetError();

    EXPECT_EQ(NiGLBackend::CreateForWindow(nullptr, pkContext), nullptr);
    {
        std::unique_ptr<NiGLBackend> pkBackend = NiGLBackend::CreateForWindow(pkWindow, pkContext);
        ASSERT_NE(pkBackend, nullptr);
        EXPECT_EQ(pkBackend->GetBackBufferWidth(), 40u);
        // The move leaves pkBackend null; from here the backend is reached only through the
        // renderer.
        std::unique_ptr<NiRenderer> pkRenderer = NiRenderer::Create(std::move(pkBackend));
        NiRenderer& r = *pkRenderer;

        // A billboard marker drawn through the culler and the renderer's sorter: it turns to the camera.
        NiBillboardNodePtr spMarker =
            CreateBillboardQuad(4.0f, 4.0f, NiColorA(1, 1, 1, 1), nullptr, "marker");
        spMarker->SetTranslate(3, 0, 0);
        spMarker->Update(0.0f);
        NiCameraPtr spCamera = TestShapes::MakeCamera(0.5f, 10.0f);
        NiVisibleArray kVisible;
        NiCullingProcess kCuller(&kVisible);
        kCuller.Process(spCamera, spMarker, nullptr);
        ASSERT_EQ(kVisible.GetCount(), 1u);
        NiAlphaAccumulatorPtr spSorter = new NiAlphaAccumulator;
        r.SetSorter(spSorter);
        r.SetBackgroundColor(NiColorA(0, 0, 0, 1));
        ASSERT_TRUE(r.BeginFrame());
        r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        ASSERT_TRUE(NiDrawVisibleArray(spCamera, kVisible));
        r.EndFrame();
        std::vector<uint8_t> kPixels;
        // Read before presenting, since OpenGL leaves the back buffer undefined after a swap.
        ASSERT_TRUE(r.ReadPixels(nullptr, kPixels));
        r.DisplayFrame();
        // Row 10, column 20, four bytes a pixel: offset 1680. The background is black, so white
        // here can only come from the marker.
        const uint8_t* puc = &kPixels[(10 * 40 + 20) * 4];
        EXPECT_EQ(puc[0], 255);
        EXPECT_EQ(puc[1], 255);
        EXPECT_EQ(puc[2], 255);
    }
    // The shell's context is still usable after the renderer went.
    EXPECT_EQ(SDL_GL_MakeCurrent(pkWindow, pkContext), 0) << SDL_GetError();
    SDL_GL_DeleteContext(pkContext);
    SDL_DestroyWindow(pkWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
