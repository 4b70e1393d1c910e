/*
 * Selects the FrontEnd names and texture set T3, and leaves the attribute and pass-property hooks
 * as the base has them.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"

// Bricks of the front-end scenes.
class BRIKShaderFrontEnd final : public BRIKShaderCommon
{
public:
    explicit BRIKShaderFrontEnd(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    void InitializeTechniqueNames() override { UseNameSet(NameSet::FrontEnd); }
    void InitializeTextures() override { AddTextureSet(TextureSet::T3); }
};
