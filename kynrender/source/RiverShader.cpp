#include "kynrender/RiverShader.h"

#include "kynrender/ShaderKindDefaults.h"
#include "kynrender/ShaderPropertyRecipes.h"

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
