/*
 * Joins the FadeUp names to texture set T3 and the standard pass properties.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"
#include "kynrender/ShaderPropertyRecipes.h"

// Bricks fading up into place.
class BRIKShaderFadeUp final : public BRIKShaderCommon
{
public:
    // The index comes from the row, so the kind does not fix its own number here.
    explicit BRIKShaderFadeUp(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    void InitializeTechniqueNames() override { UseNameSet(NameSet::FadeUp); }
    void InitializeTextures() override { AddTextureSet(TextureSet::T3); }
    void InitializePassProperties() override
    {
        ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
    }
};
