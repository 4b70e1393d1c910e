/*
 * Grays out the picture around its roots in two phases, which successive calls of RenderCustomPass
 * take in turn. The first call clears the stencil with a full-screen quad, draws the roots with
 * the back-face material and lays a gray-out quad over the view; the second does the same for the
 * front faces, without a clear. InitializeDefaults must have made the materials, the quad and the
 * state group before that, and frontFacePhase carries the turn from one call to the next.
 */
#include "kynrender/GrayBubbleShader.h"

#include "kynrender/ShaderManager.h"

#include "RenderProfileScope.h"

#include "platform/engine/NiCamera.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiSingleShaderMaterial.h"

GrayBubbleShader::GrayBubbleShader()
{
    kindIndex = ShaderManager::kGrayBubbleKind;
}

// The materials, the quad and the state group go with their references.
GrayBubbleShader::~GrayBubbleShader() = default;

void GrayBubbleShader::InitializeDefaults()
{
    // Bits 31 and 7 are set; the constant does not fit a positive int32_t, hence the unsigned
    // literal and the cast.
    supportedPasses = static_cast<int32_t>(0x80000080u);
    enabledPasses = static_cast<int32_t>(0x80000080u);

    stencilClearMaterial = NiSingleShaderMaterial::Create("Technique_GrayBubble_FullscreenStencilClear");
    backFaceStencilMaterial = NiSingleShaderMaterial::Create("Technique_GrayBubble_ObjectBackFacesStencil");
    backFaceGrayOutMaterial = NiSingleShaderMaterial::Create("Technique_GrayBubble_BackFacesGrayOut");
    frontFaceStencilMaterial = NiSingleShaderMaterial::Create("Technique_GrayBubble_ObjectFrontFacesStencil");
    frontFaceGrayOutMaterial = NiSingleShaderMaterial::Create("Technique_GrayBubble_FrontFacesGrayOut");
    // Submitted roots carry the back-face material from the start.
    materials[0] = backFaceStencilMaterial;

    // A reload of the effect library keeps the group.
    if (!stateResetGroup)
    {
        using G = NiRenderStateGroup;
        // These are the states put back after the second phase: no alpha test, blending, stencil
        // or fog, with depth and all colour channels written.
        stateResetGroup = new G;
        stateResetGroup->SetRenderState(G::RS_ALPHATESTENABLE, 0);
        stateResetGroup->SetRenderState(G::RS_ALPHABLENDENABLE, 0);
        stateResetGroup->SetRenderState(G::RS_STENCILENABLE, 0);
        stateResetGroup->SetRenderState(G::RS_COLORWRITEENABLE, NiRenderState::COLOR_WRITE_ALL);
        stateResetGroup->SetRenderState(G::RS_ZENABLE, 1);
        stateResetGroup->SetRenderState(G::RS_ZWRITEENABLE, 1);
        stateResetGroup->SetRenderState(G::RS_FOGENABLE, 0);
    }

    // One rectangle over the whole viewport, without normals, colours or texture coordinates.
    screenQuad = new NiScreenElements(new NiScreenElementsData(false, false, 0));
    const int iPolygon = screenQuad->Insert(4);
    screenQuad->SetRectangle(iPolygon, 0.0f, 0.0f, 1.0f, 1.0f);
    screenQuad->GetScreenData()->ComputeBound();
    screenQuad->ApplyAndSetActiveMaterial(stencilClearMaterial);
    screenQuad->UpdateEffects();
    screenQuad->UpdateProperties();

    CreateRenderLists(1);
}

void GrayBubbleShader::PrepareForRender(int32_t, NiCamera* pkCamera, bool, bool)
{
    if (!enabled)
    {
        return;
    }
    RenderProfileScope kScope("GrayBubbleShader::PrepareForRender");
    // The roots are drawn by the custom pass alone: nothing is culled or sorted here.
    if (pkCamera)
    {
        pkCamera->SetLODAdjust(lodDistanceSkew);
    }
}

void GrayBubbleShader::RenderCustomPass(NiCamera* pkCamera, int32_t)
{
    NiRenderer* pkRenderer = NiRenderer::GetRenderer();
    // Returning here leaves frontFacePhase as it was, so a call that draws nothing does not use up
    // a phase.
    if (pkRenderer == nullptr || !HoldsAnyRoot())
    {
        return;
    }
    visibleRoots.clear();
    if (!frontFacePhase)
    {
        if (screenQuad)
        {
            DrawScreenQuad(stencilClearMaterial);
        }
        // DrawScreenQuad has just set screen-space camera data, so the scene camera must be set
        // again before the roots are drawn.
        pkRenderer->SetCameraData(pkCamera);
        DrawEveryRootCulled(pkCamera, backFaceStencilMaterial);
        if (screenQuad)
        {
            DrawScreenQuad(backFaceGrayOutMaterial);
            // The next phase draws its roots without setting the camera first, so this one must
            // not end on the screen-space data.
            pkRenderer->SetCameraData(pkCamera);
        }
    }
    else
    {
        DrawEveryRootCulled(pkCamera, frontFaceStencilMaterial);
        if (screenQuad)
        {
            DrawScreenQuad(frontFaceGrayOutMaterial);
        }
        pkRenderer->SetCameraData(pkCamera);
        pkRenderer->ApplyRenderStateGroup(stateResetGroup);
    }
    frontFacePhase = !frontFacePhase;
}

// Callers check the renderer and screenQuad first, as neither is tested here. The renderer is left
// with screen-space camera data, which the caller has to replace.
void GrayBubbleShader::DrawScreenQuad(NiMaterial* pkMaterial)
{
    NiRenderer* pkRenderer = NiRenderer::GetRenderer();
    screenQuad->ApplyAndSetActiveMaterial(pkMaterial);
    pkRenderer->SetScreenSpaceCameraData(nullptr);
    pkRenderer->RenderImmediate(screenQuad);
}
