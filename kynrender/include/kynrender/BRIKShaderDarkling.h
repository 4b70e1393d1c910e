/*
 * Binds the Darkling technique names to the shadow-terrain attribute and the standard pass
 * properties; the texture hook is not overridden, so this kind adds no texture set of its own.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"
#include "kynrender/ShaderPropertyRecipes.h"

// Bricks taken over by the darkness.
class BRIKShaderDarkling final : public BRIKShaderCommon
{
public:
    explicit BRIKShaderDarkling(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    void InitializeTechniqueNames() override { UseNameSet(NameSet::Darkling); }
    void InitializeAttributes() override { AddShadowTerrainAttribute(); }
    void InitializePassProperties() override
    {
        ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
    }
};
