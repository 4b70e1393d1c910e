/*
 * Hands both initialisation steps to shared recipes: two-sided properties first, standard settings
 * for the pass.
 */
#include "kynrender/TwoSidedShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

void TwoSidedShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetTwoSided(*this);
}

void TwoSidedShader::InitializePassProperties()
{
    ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
}
