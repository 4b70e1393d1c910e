#pragma once

#include "kynrender/ShaderSimple.h"

// The distortion ocean drawn without depth writes.
class OceanDistortNoDepthShader final : public ShaderSimple
{
public:
    explicit OceanDistortNoDepthShader(const ShaderKindRow& kRow) : ShaderSimple(kRow)
    {
        RunInitializeHooks();
    }

    void InitializePassProperties() override;
};
