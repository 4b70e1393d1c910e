#include "kynrender/TVScreenShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

void TVScreenShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetBlended(*this);
}

void TVScreenShader::InitializePassProperties()
{
    ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
}
