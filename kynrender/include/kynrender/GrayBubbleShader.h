#pragma once

#include "kynrender/ShaderCommon.h"

#include "platform/engine/NiRenderStateGroup.h"
#include "platform/engine/NiScreenElements.h"

// The gray build bubble: greys out what lies behind and inside the bubble's geometry with stencil passes of
// its own, the back-face half and the front-face half on alternate custom passes.
class GrayBubbleShader final : public ShaderCommon
{
public:
    GrayBubbleShader();
    ~GrayBubbleShader() override;

    void InitializeDefaults() override;
    void PrepareForRender(int32_t iEnvironmentId, NiCamera* pkCamera, bool bCountStatistics,
                          bool bRecordVisibleRoots) override;
    void RenderCustomPass(NiCamera* pkCamera, int32_t iPassBit) override;

    NiMaterialPtr stencilClearMaterial;
    NiMaterialPtr backFaceStencilMaterial;
    NiMaterialPtr backFaceGrayOutMaterial;
    NiMaterialPtr frontFaceStencilMaterial;
    NiMaterialPtr frontFaceGrayOutMaterial;
    NiScreenElementsPtr screenQuad;
    NiRenderStateGroupPtr stateResetGroup;
    bool frontFacePhase = false;

private:
    // The whole viewport through the screen quad with that material; the camera is left in screen space.
    void DrawScreenQuad(NiMaterial* pkMaterial);
};
