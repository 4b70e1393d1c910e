/*
 * Supplies the VertexFog names and the fog-colour attribute, leaving the texture and pass-property
 * hooks to the bodies it inherits.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"

// Bricks fogged per vertex.
class BRIKShaderVertexFog final : public BRIKShaderCommon
{
public:
    explicit BRIKShaderVertexFog(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    void InitializeTechniqueNames() override { UseNameSet(NameSet::VertexFog); }
    void InitializeAttributes() override { AddFogColorAttribute(); }
};
