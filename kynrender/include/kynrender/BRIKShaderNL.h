/*
 * Sets up a brick kind from the NL names, the item-colour attribute and the standard pass
 * properties, with no override that would register a texture set.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"
#include "kynrender/ShaderPropertyRecipes.h"

// Bricks drawn without lighting.
class BRIKShaderNL final : public BRIKShaderCommon
{
public:
    explicit BRIKShaderNL(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    void InitializeTechniqueNames() override { UseNameSet(NameSet::NL); }
    void InitializeAttributes() override { AddItemColorAttribute(); }
    void InitializePassProperties() override
    {
        ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
    }
};
