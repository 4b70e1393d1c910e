/*
 * Supplies two lights to the shader as constants and sorts geometry into render passes by its
 * alpha property. UpdateFrame runs the common update first, then copies both light vectors and
 * colours from the members, so a changed light takes effect at the next update made while the
 * shader is enabled. Textures and pass properties come from shared helpers.
 */
#include "kynrender/BRIKThreeLightsShader.h"

#include "kynrender/ShaderKindDefaults.h"
#include "kynrender/ShaderPropertyRecipes.h"

#include "platform/engine/NiAlphaProperty.h"

void BRIKThreeLightsShader::InitializeTextures()
{
    ShaderKindDefaults::AddThreeLightsSet(*this);
}

void BRIKThreeLightsShader::InitializePassProperties()
{
    ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
}

void BRIKThreeLightsShader::UpdateFrame(float fFrameTime)
{
    if (!enabled)
    {
        return;
    }
    ShaderCommon::UpdateFrame(fFrameTime);
    const float afVec[3] = {lightVec.x, lightVec.y, lightVec.z};
    const float afVec2[3] = {lightVec2.x, lightVec2.y, lightVec2.z};
    // The colour constants are four floats: the fourth is 1, as for the other light colours.
    const float afColor[4] = {lightColor.r, lightColor.g, lightColor.b, 1.0f};
    const float afColor2[4] = {lightColor2.r, lightColor2.g, lightColor2.b, 1.0f};
    WriteConstant("g_lightVec", 3, afVec);
    WriteConstant("g_lightColor", 4, afColor);
    WriteConstant("g_lightVec2", 3, afVec2);
    WriteConstant("g_lightColor2", 4, afColor2);
}

int32_t BRIKThreeLightsShader::GetRenderPass(NiGeometry& kGeometry)
{
    auto* pkAlpha = static_cast<NiAlphaProperty*>(kGeometry.GetProperty(NiProperty::ALPHA));
    // Testing is asked before blending, so geometry with both goes to PASS_ALPHA_TEST. Geometry
    // without an alpha property falls through to PASS_OPAQUE.
    if (pkAlpha && pkAlpha->GetAlphaTesting())
    {
        return PASS_ALPHA_TEST;
    }
    if (pkAlpha && pkAlpha->GetAlphaBlending())
    {
        return PASS_TRANSLUCENT;
    }
    return PASS_OPAQUE;
}
