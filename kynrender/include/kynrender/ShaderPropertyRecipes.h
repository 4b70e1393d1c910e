#pragma once

class ShaderCommon;

// The render-property recipes the kinds install: per-pass lists and default properties.
class ShaderPropertyRecipes
{
public:
    // Per-pass lists.
    static void InitializeStandardPassProperties(ShaderCommon& kKind);
    static void InitializeNoDepthWritePassProperties(ShaderCommon& kKind);
    static void InitializeSkydomePassProperties(ShaderCommon& kKind);

    // Default properties.
    static void SetAlphaTested(ShaderCommon& kKind);
    static void SetBlendedBackFacesCulled(ShaderCommon& kKind);
    static void SetTwoSided(ShaderCommon& kKind);
    static void SetAdditive(ShaderCommon& kKind);
    static void SetAlphaTestedTwoSided(ShaderCommon& kKind);
    static void SetOpaque(ShaderCommon& kKind);
    static void SetBlended(ShaderCommon& kKind);
};
