/*
 * Sets up a brick kind from the DarklingNonDecal names, the shadow-terrain attribute and the
 * standard pass properties.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"
#include "kynrender/ShaderPropertyRecipes.h"

// Bricks taken over by the darkness, without decals.
class BRIKShaderDarklingNonDecal final : public BRIKShaderCommon
{
public:
    // Runs in this body because virtual calls made during the base constructor would not reach the
    // overrides below.
    explicit BRIKShaderDarklingNonDecal(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    void InitializeTechniqueNames() override { UseNameSet(NameSet::DarklingNonDecal); }
    void InitializeAttributes() override { AddShadowTerrainAttribute(); }
    void InitializePassProperties() override
    {
        ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
    }
};
