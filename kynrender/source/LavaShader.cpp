#include "kynrender/LavaShader.h"

#include "kynrender/ShaderKindDefaults.h"
#include "kynrender/ShaderPropertyRecipes.h"

void LavaShader::InitializeTextures()
{
    ShaderKindDefaults::AddLavaSet(*this);
}

void LavaShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetBlended(*this);
}
