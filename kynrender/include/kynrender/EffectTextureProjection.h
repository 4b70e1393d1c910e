#pragma once

#include "kynrender/RenderEffect.h"

#include "platform/engine/NiFrustum.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTransform.h"

#include <string>

// Projects a texture onto the scene from a projector that follows the object (its position, its turn, or
// both) at an offset. The projector is made on the effect's first frame and removed at its end.
class EffectTextureProjection final : public RenderEffect
{
public:
    EffectTextureProjection(NiNode* pkNode, const NiTransform& kOffset, const NiFrustum& kFrustum,
                            NiTexturingProperty* pkTexture, const std::u16string& kTextureFileName,
                            bool bAttachToNodePos, bool bAttachToNodeRot, bool bProjectOnTerrainOnly);
    ~EffectTextureProjection() override;

    void PreProcess() override;
    // Removes the projector.
    void Shutdown() override;
    int32_t GetType() const override { return RENDER_EFFECT_TEXTURE_PROJECTION; }

    // Where the projector stands this frame.
    NiTransform Placement() const;

    int32_t projectorHandle = -1;
    NiTransform offset;
    NiFrustum frustum;
    NiTexturingPropertyPtr texture;
    std::u16string textureFileName;
    bool attachToNodePos;
    bool attachToNodeRot;
    bool projectOnTerrainOnly;
};
