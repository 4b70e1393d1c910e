#include "kynrender/BRIKThreeLightsShader.h"

#include "kynrender/ShaderKindDefaults.h"
#include "kynrender/ShaderPropertyRecipes.h"

void BRIKThreeLightsShader::InitializeTextures()
{
    ShaderKindDefaults::AddThreeLightsSet(*this);
}

void BRIKThreeLightsShader::InitializePassProperties()
{
    ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
}
