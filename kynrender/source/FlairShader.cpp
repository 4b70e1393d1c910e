/*
 * Moves a vector round an ellipse in x and z while the shader is enabled, advancing its angle by
 * the frame time, and writes it to the constant g_flairMotion.
 */
#include "kynrender/FlairShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

#include <cmath>

void FlairShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetAlphaTestedTwoSided(*this);
}

void FlairShader::UpdateFrame(float fFrameTime)
{
    if (!enabled)
    {
        return;
    }
    ShaderCommon::UpdateFrame(fFrameTime);
    motionAngle += fFrameTime;
    motionAmplitude = NiPoint3(0.5f, 0.0f, 0.6f);
    motion =
        NiPoint3(motionAmplitude.x * std::sin(motionAngle), 0.0f, motionAmplitude.z * std::cos(motionAngle));
    const float afMotion[3] = {motion.x, motion.y, motion.z};
    WriteConstant("g_flairMotion", 3, afMotion);
}
