#include "kynrender/ImaginationCloudShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

#include "platform/engine/NiRenderer.h"

void ImaginationCloudShader::InitializePassProperties()
{
    ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
}

void ImaginationCloudShader::RenderCustomPass(NiCamera* pkCamera, int32_t iPassBit)
{
    RenderLatePass(pkCamera, iPassBit);
}

void ImaginationCloudShader::RenderLatePass(NiCamera* pkCamera, int32_t)
{
    NiRenderer* pkRenderer = NiRenderer::GetRenderer();
    if (!HoldsAnyRoot() || pkRenderer == nullptr)
    {
        return;
    }
    // The engine clears only inside an open frame with a target in use; without one the clouds still draw.
    const NiRenderer::FrameState eState = pkRenderer->GetFrameState();
    if ((eState == NiRenderer::FRAMESTATE_INSIDE_FRAME ||
         eState == NiRenderer::FRAMESTATE_INSIDE_OFFSCREEN_FRAME) &&
        pkRenderer->IsRenderTargetGroupActive())
    {
        pkRenderer->ClearBuffer(nullptr, NiRenderer::CLEAR_ZBUFFER);
    }
    DrawEveryRootCulled(pkCamera);
}
