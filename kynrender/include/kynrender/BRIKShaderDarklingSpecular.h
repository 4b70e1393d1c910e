/*
 * Combines the DarklingSpecular names with texture set T2, the shadow-terrain attribute and the
 * standard pass properties.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"
#include "kynrender/ShaderPropertyRecipes.h"

// Bricks taken over by the darkness, with highlights.
class BRIKShaderDarklingSpecular final : public BRIKShaderCommon
{
public:
    explicit BRIKShaderDarklingSpecular(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    void InitializeTechniqueNames() override { UseNameSet(NameSet::DarklingSpecular); }
    // T2 is the one registration that BRIKShaderDarkling lacks; its attribute and pass-property
    // hooks do the same as these.
    void InitializeTextures() override { AddTextureSet(TextureSet::T2); }
    void InitializeAttributes() override { AddShadowTerrainAttribute(); }
    void InitializePassProperties() override
    {
        ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
    }
};
