/*
 * Pairs blended, back-face-culled default properties with the standard per-pass lists, both from
 * shared recipes.
 */
#include "kynrender/AlphaBlendShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

void AlphaBlendShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetBlendedBackFacesCulled(*this);
}

void AlphaBlendShader::InitializePassProperties()
{
    ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
}
