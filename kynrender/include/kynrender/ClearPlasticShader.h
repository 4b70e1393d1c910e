#pragma once

#include "kynrender/ShaderSimple.h"

// Clear plastic with a reflection map in the world and the front end.
class ClearPlasticShader final : public ShaderSimple
{
public:
    explicit ClearPlasticShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeTextures() override;
};
