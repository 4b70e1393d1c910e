/*
 * Extends the set-up of BRIKShaderStandard with a scale attribute, under technique names of its
 * own but the same Standard shadowed set.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"
#include "kynrender/ShaderPropertyRecipes.h"

// Bricks scaled unevenly along their axes.
class BRIKShaderNonUniformScale final : public BRIKShaderCommon
{
public:
    explicit BRIKShaderNonUniformScale(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    void InitializeTechniqueNames() override { UseNameSet(NameSet::NonUniformScale, ShadowedSet::Standard); }
    void InitializeTextures() override { AddTextureSet(TextureSet::T1); }
    // This one override has to add both attributes, since the constructor's initializers run a
    // single attribute body per kind.
    void InitializeAttributes() override
    {
        AddShadowTerrainAttribute();
        AddNonUniformScaleAttribute();
    }
    void InitializePassProperties() override
    {
        ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
    }
};
