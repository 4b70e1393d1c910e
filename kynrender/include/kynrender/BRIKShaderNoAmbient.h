/*
 * Sets up a brick kind from the NoAmbient names, texture set T1, the shadow-terrain attribute and
 * the standard pass properties.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"
#include "kynrender/ShaderPropertyRecipes.h"

// Bricks lit without the ambient term.
class BRIKShaderNoAmbient final : public BRIKShaderCommon
{
public:
    explicit BRIKShaderNoAmbient(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    // The other hooks match BRIKShaderStandard; this one differs by selecting no shadowed set.
    void InitializeTechniqueNames() override { UseNameSet(NameSet::NoAmbient); }
    void InitializeTextures() override { AddTextureSet(TextureSet::T1); }
    void InitializeAttributes() override { AddShadowTerrainAttribute(); }
    void InitializePassProperties() override
    {
        ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
    }
};
