#include "kynrender/BrickWaterShader.h"

#include "kynrender/ShaderKindDefaults.h"
#include "kynrender/ShaderPropertyRecipes.h"

void BrickWaterShader::InitializeTextures()
{
    ShaderKindDefaults::AddBrickWaterSet(*this);
}

void BrickWaterShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetOpaque(*this);
}
