/*
 * Pairs the Grayscale names with texture set T4 and the standard pass properties.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"
#include "kynrender/ShaderPropertyRecipes.h"

// Bricks drawn in shades of grey.
class BRIKShaderGrayscale final : public BRIKShaderCommon
{
public:
    explicit BRIKShaderGrayscale(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    void InitializeTechniqueNames() override { UseNameSet(NameSet::Grayscale); }
    // T4 is registered by this brick kind alone; the others here use T1 to T3 or none.
    void InitializeTextures() override { AddTextureSet(TextureSet::T4); }
    void InitializePassProperties() override
    {
        ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
    }
};
