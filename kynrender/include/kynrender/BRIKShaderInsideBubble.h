/*
 * Sets up a brick kind from the InsideBubble names, texture set T1, the shadow-terrain attribute
 * and the standard pass properties, and also overrides the custom pass.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"
#include "kynrender/ShaderPropertyRecipes.h"

// Bricks inside the build bubble, drawn again in the custom pass.
class BRIKShaderInsideBubble final : public BRIKShaderCommon
{
public:
    explicit BRIKShaderInsideBubble(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    void InitializeTechniqueNames() override { UseNameSet(NameSet::InsideBubble); }
    void InitializeTextures() override { AddTextureSet(TextureSet::T1); }
    void InitializeAttributes() override { AddShadowTerrainAttribute(); }
    void InitializePassProperties() override
    {
        ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
    }
    // Stands apart from the hooks above, which only register what the kind needs.
    void RenderCustomPass(NiCamera* pkCamera, int32_t iPassBit) override;
};
