/*
 * Supplies a brick kind's technique names, textures, attribute and pass properties, each by
 * forwarding to a shared helper.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"
#include "kynrender/ShaderPropertyRecipes.h"

// Bricks with scrolling texture coordinates.
class BRIKShaderAnimUV final : public BRIKShaderCommon
{
public:
    // Called here because virtual calls made in a base constructor would not yet reach the
    // overrides below.
    explicit BRIKShaderAnimUV(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    void InitializeTechniqueNames() override { UseNameSet(NameSet::AnimUV); }
    void InitializeTextures() override { AddTextureSet(TextureSet::T2); }
    void InitializeAttributes() override { AddShadowTerrainAttribute(); }
    void InitializePassProperties() override
    {
        ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
    }
};
