#include "kynrender/OceanDistortShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

void OceanDistortShader::InitializePassProperties()
{
    ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
}
