/*
 * Pairs alpha-tested default properties with the standard per-pass lists, both from shared
 * recipes.
 */
#include "kynrender/AlphaTestShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

void AlphaTestShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetAlphaTested(*this);
}

void AlphaTestShader::InitializePassProperties()
{
    ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
}
