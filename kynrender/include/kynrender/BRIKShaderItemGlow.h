/*
 * Joins the ItemGlow names to texture set T3 and the standard pass properties; unlike
 * BRIKShaderItem, it names no shadowed set and adds no item-colour attribute itself.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"
#include "kynrender/ShaderPropertyRecipes.h"

// Glowing items built of bricks.
class BRIKShaderItemGlow final : public BRIKShaderCommon
{
public:
    explicit BRIKShaderItemGlow(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    void InitializeTechniqueNames() override { UseNameSet(NameSet::ItemGlow); }
    void InitializeTextures() override { AddTextureSet(TextureSet::T3); }
    void InitializePassProperties() override
    {
        ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
    }
};
