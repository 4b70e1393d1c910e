/*
 * Sets up a river surface's textures, attributes and blending, and each frame advances its water
 * time and texture motion and writes both as shader constants.
 */
#include "kynrender/RiverShader.h"

#include "kynrender/ShaderKindDefaults.h"
#include "kynrender/ShaderPropertyRecipes.h"

#include "AnimatedSurfaceSteps.h"

void RiverShader::InitializeTextures()
{
    ShaderKindDefaults::AddOceanAndRiverSet(*this);
}

void RiverShader::InitializeAttributes()
{
    ShaderKindDefaults::AddFloatAttribute(*this, "riverWaterTime", 0.0f);
    ShaderKindDefaults::AddFloatsAttribute(*this, "riverTexMotion", {0.0f, 0.0f});
}

void RiverShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetBlended(*this);
}

void RiverShader::UpdateFrame(float fFrameTime)
{
    if (!enabled)
    {
        return;
    }
    ShaderCommon::UpdateFrame(fFrameTime);
    // Stepped before the writes, so that the constants carry this frame's values.
    AnimatedSurfaceSteps::StepWaterTime(fFrameTime, waterTime, texMove);
    WriteConstant("g_vTexMove", 2, texMove);
    WriteConstant("g_fWaterTime", 1, &waterTime);
}
