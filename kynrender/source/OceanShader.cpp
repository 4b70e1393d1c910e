#include "kynrender/OceanShader.h"

#include "kynrender/ShaderKindDefaults.h"
#include "kynrender/ShaderPropertyRecipes.h"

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
