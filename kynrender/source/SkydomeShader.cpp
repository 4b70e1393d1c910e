#include "kynrender/SkydomeShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

void SkydomeShader::InitializePassProperties()
{
    ShaderPropertyRecipes::InitializeSkydomePassProperties(*this);
}
