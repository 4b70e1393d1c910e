/*
 * Supplies only technique names and texture set T3; the attribute and pass-property steps run by
 * the constructor fall to the inherited bodies.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"

// Bricks of the face-creation scene.
class BRIKShaderFaceCreate final : public BRIKShaderCommon
{
public:
    explicit BRIKShaderFaceCreate(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    void InitializeTechniqueNames() override { UseNameSet(NameSet::FaceCreate); }
    void InitializeTextures() override { AddTextureSet(TextureSet::T3); }
};
