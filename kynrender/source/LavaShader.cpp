/*
 * Sets up a blended shader with the lava texture set and, while it is enabled, sends a slow clock
 * and a pulse derived from it each frame.
 */
#include "kynrender/LavaShader.h"

#include "kynrender/ShaderKindDefaults.h"
#include "kynrender/ShaderPropertyRecipes.h"

#include <cmath>

void LavaShader::InitializeTextures()
{
    ShaderKindDefaults::AddLavaSet(*this);
}

void LavaShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetBlended(*this);
}

void LavaShader::UpdateFrame(float fFrameTime)
{
    if (!enabled)
    {
        return;
    }
    ShaderCommon::UpdateFrame(fFrameTime);
    lavaTime += 0.1f * fFrameTime;
    // The clock runs at a tenth of real time, so the sine turns 3 radians a second; the pulse
    // swings between -0.0625 and 2.4375.
    const float fPulse = 1.25f * std::sin(30.0f * lavaTime) + 1.25f * 0.95f;
    WriteConstant("g_fLavaTime", 1, &lavaTime);
    WriteConstant("g_fLavaPulseScalar", 1, &fPulse);
}
