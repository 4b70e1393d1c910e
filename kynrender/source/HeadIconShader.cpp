/*
 * Adds an opaque white icon colour attribute to the shader and applies the shared opaque property
 * recipe.
 */
#include "kynrender/HeadIconShader.h"

#include "kynrender/ShaderKindDefaults.h"
#include "kynrender/ShaderPropertyRecipes.h"

void HeadIconShader::InitializeAttributes()
{
    ShaderKindDefaults::AddColorAttribute(*this, "attr_iconColor", NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
}

void HeadIconShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetOpaque(*this);
}
