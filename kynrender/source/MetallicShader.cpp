/*
 * Gives the shader its render properties through the shared opaque recipe.
 */
#include "kynrender/MetallicShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

void MetallicShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetOpaque(*this);
}
