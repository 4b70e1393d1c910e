#pragma once

#include "kynrender/ShaderCommon.h"
#include "kynrender/ShaderKindRow.h"

// The kind of a slot no module has filled yet: submitting, re-applying, preparing and the frame step do
// nothing, so every index holds a valid kind.
class ShaderNull final : public ShaderCommon
{
public:
    explicit ShaderNull(int32_t iKindIndex) { kindIndex = iKindIndex; }
    explicit ShaderNull(const ShaderKindRow& kRow) : ShaderNull(kRow.kindIndex) {}

    void SubmitObjectToShader(NiNode*, NiNode*, int32_t, int32_t) override {}
    void ReapplyAllObjects() override {}
    void PrepareForRender(int32_t, NiCamera*, bool, bool) override {}
    void UpdateFrame(float) override {}
};
