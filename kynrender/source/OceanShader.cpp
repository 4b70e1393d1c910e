/*
 * Sets up a blended shader with the texture set shared by ocean and river and a two-float motion
 * attribute that starts at zero. While it is enabled, each frame steps the water time and sends
 * the texture offset to the shader.
 */
#include "kynrender/OceanShader.h"

#include "kynrender/ShaderKindDefaults.h"
#include "kynrender/ShaderPropertyRecipes.h"

#include "AnimatedSurfaceSteps.h"

void OceanShader::InitializeTextures()
{
    ShaderKindDefaults::AddOceanAndRiverSet(*this);
}

void OceanShader::InitializeAttributes()
{
    ShaderKindDefaults::AddFloatsAttribute(*this, "oceanTexMotion", {0.0f, 0.0f});
}

void OceanShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetBlended(*this);
}

void OceanShader::UpdateFrame(float fFrameTime)
{
    if (!enabled)
    {
        return;
    }
    ShaderCommon::UpdateFrame(fFrameTime);
    AnimatedSurfaceSteps::StepWaterTime(fFrameTime, waterTime, texMove);
    WriteConstant("g_vOceanTexMove", 2, texMove);
}
