/*
 * Sets up a brick kind from the Glow names, texture set T3 and the standard pass properties; with
 * no attribute override, it adds no shadow-terrain attribute itself.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"
#include "kynrender/ShaderPropertyRecipes.h"

// Glowing bricks.
class BRIKShaderGlow final : public BRIKShaderCommon
{
public:
    explicit BRIKShaderGlow(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    void InitializeTechniqueNames() override { UseNameSet(NameSet::Glow); }
    void InitializeTextures() override { AddTextureSet(TextureSet::T3); }
    void InitializePassProperties() override
    {
        ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
    }
};
