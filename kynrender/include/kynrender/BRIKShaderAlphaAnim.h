#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"
#include "kynrender/ShaderPropertyRecipes.h"

// Bricks with an animated alpha; one class for three kind indices.
class BRIKShaderAlphaAnim final : public BRIKShaderCommon
{
public:
    explicit BRIKShaderAlphaAnim(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    void InitializeTechniqueNames() override { UseNameSet(NameSet::AlphaAnim); }
    void InitializePassProperties() override
    {
        ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
    }
};
