/*
 * Gives its kind additive default properties, taken from the shared recipes.
 */
#include "kynrender/AdditiveShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

void AdditiveShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetAdditive(*this);
}
