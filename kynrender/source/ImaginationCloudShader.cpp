#include "kynrender/ImaginationCloudShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

#include "platform/engine/NiCullingProcess.h"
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
    bool bAnyRoot = false;
    for (const auto& [iEnv, kRoots] : rootsByEnv)
    {
        if (!kRoots.empty())
        {
            bAnyRoot = true;
            break;
        }
    }
    NiRenderer* pkRenderer = NiRenderer::GetRenderer();
    if (!bAnyRoot || pkRenderer == nullptr)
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
    visibleRoots.clear();
    if (visibleArray == nullptr)
    {
        return;
    }
    for (const auto& [iEnv, kRoots] : rootsByEnv)
    {
        for (const std::unique_ptr<SubmittedRoot>& pkRoot : kRoots)
        {
            visibleArray->RemoveAll();
            if (culler && pkCamera && pkRoot->shadedRoot)
            {
                culler->Process(pkCamera, pkRoot->shadedRoot, visibleArray);
            }
            NiDrawVisibleArray(pkCamera, *visibleArray);
            RecordVisibleRoot(pkRoot->shadedRoot, *visibleArray, 0, true);
        }
    }
    visibleArray->RemoveAll();
}
