/*
 * Takes its textures from the shared shader defaults and its opaque properties from the shared
 * recipes.
 */
#include "kynrender/DiscoBallShader.h"

#include "kynrender/ShaderKindDefaults.h"
#include "kynrender/ShaderPropertyRecipes.h"

void DiscoBallShader::InitializeTextures()
{
    ShaderKindDefaults::AddDiscoBallSet(*this);
}

void DiscoBallShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetOpaque(*this);
}
