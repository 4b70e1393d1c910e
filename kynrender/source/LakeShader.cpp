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
