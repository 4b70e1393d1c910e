/*
 * Sets up a brick kind from the Emissive names, texture set T2, the shadow-terrain attribute and
 * the standard pass properties.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"
#include "kynrender/ShaderPropertyRecipes.h"

// Self-lit bricks.
class BRIKShaderEmissive final : public BRIKShaderCommon
{
public:
    explicit BRIKShaderEmissive(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    // With the second argument left out, no shadowed name set is asked for.
    void InitializeTechniqueNames() override { UseNameSet(NameSet::Emissive); }
    void InitializeTextures() override { AddTextureSet(TextureSet::T2); }
    void InitializeAttributes() override { AddShadowTerrainAttribute(); }
    void InitializePassProperties() override
    {
        ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
    }
};
