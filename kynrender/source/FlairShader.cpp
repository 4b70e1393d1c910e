#include "kynrender/FlairShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

void FlairShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetAlphaTestedTwoSided(*this);
}
