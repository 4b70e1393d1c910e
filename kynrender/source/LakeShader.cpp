/*
 * Sets up a blended shader with the lake texture set and, while it is enabled, slides its texture
 * offset each frame.
 */
#include "kynrender/LakeShader.h"

#include "kynrender/ShaderKindDefaults.h"
#include "kynrender/ShaderPropertyRecipes.h"

void LakeShader::InitializeTextures()
{
    ShaderKindDefaults::AddLakeSet(*this);
}

void LakeShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetBlended(*this);
}

void LakeShader::UpdateFrame(float fFrameTime)
{
    if (!enabled)
    {
        return;
    }
    ShaderCommon::UpdateFrame(fFrameTime);
    lakeTime += fFrameTime;
    // Both axes move 0.2 a second, so half a second adds 0.1 to each.
    texMove[0] += 0.2f * fFrameTime;
    texMove[1] += 0.2f * fFrameTime;
    WriteConstant("g_vTexMove", 2, texMove);
}
