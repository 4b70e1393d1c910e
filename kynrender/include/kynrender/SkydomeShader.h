#pragma once

#include "kynrender/ShaderSimple.h"

// The sky dome around the camera.
class SkydomeShader final : public ShaderSimple
{
public:
    explicit SkydomeShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializePassProperties() override;
};
