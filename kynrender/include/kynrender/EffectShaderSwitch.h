#pragma once

#include "kynrender/RenderEffect.h"

// Draws the object with another shader kind for as long as the effect lives.
class EffectShaderSwitch final : public RenderEffect
{
public:
    EffectShaderSwitch(NiNode* pkNode, int32_t iShaderID) : RenderEffect(pkNode), shaderID(iShaderID)
    {
        switchesShader = true;
    }
    int32_t GetType() const override { return RENDER_EFFECT_SHADER_SWITCH; }
    int32_t GetShaderID() const override { return shaderID; }

    int32_t shaderID;
};
