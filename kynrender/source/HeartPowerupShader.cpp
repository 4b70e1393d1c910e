/*
 * Adds an opaque pure red powerup colour attribute to the shader and applies the shared opaque
 * recipe.
 */
#include "kynrender/HeartPowerupShader.h"

#include "kynrender/ShaderKindDefaults.h"
#include "kynrender/ShaderPropertyRecipes.h"

void HeartPowerupShader::InitializeAttributes()
{
    ShaderKindDefaults::AddColorAttribute(*this, "attr_powerupColor", NiColorA(1.0f, 0.0f, 0.0f, 1.0f));
}

void HeartPowerupShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetOpaque(*this);
}
