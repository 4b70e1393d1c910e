/*
 * Sets up a brick kind from the Item names, texture set T2, the item-colour attribute and the
 * standard pass properties.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"
#include "kynrender/ShaderPropertyRecipes.h"

// Items built of bricks, tinted by their item colour.
class BRIKShaderItem final : public BRIKShaderCommon
{
public:
    explicit BRIKShaderItem(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    // The shadowed set must be named here, as the default of None would select no shadow-receiving
    // names.
    void InitializeTechniqueNames() override { UseNameSet(NameSet::Item, ShadowedSet::Item); }
    void InitializeTextures() override { AddTextureSet(TextureSet::T2); }
    void InitializeAttributes() override { AddItemColorAttribute(); }
    void InitializePassProperties() override
    {
        ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
    }
};
