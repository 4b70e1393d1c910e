#include "kynrender/OceanDistortDirectionalShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

void OceanDistortDirectionalShader::InitializePassProperties()
{
    ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
}
