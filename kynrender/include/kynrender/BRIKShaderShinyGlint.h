/*
 * Sets up a brick kind from the ShinyGlint names, texture set T3 and the standard pass properties;
 * the attribute step keeps the body it inherits from the base.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"
#include "kynrender/ShaderPropertyRecipes.h"

// Bricks with a moving glint.
class BRIKShaderShinyGlint final : public BRIKShaderCommon
{
public:
    explicit BRIKShaderShinyGlint(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    void InitializeTechniqueNames() override { UseNameSet(NameSet::ShinyGlint); }
    void InitializeTextures() override { AddTextureSet(TextureSet::T3); }
    void InitializePassProperties() override
    {
        ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
    }
};
