/*
 * Registers a colour attribute, attr_powerupColor, that starts as opaque white, and sets up the
 * shader's properties as blended.
 */
#include "kynrender/OrbPowerupShader.h"

#include "kynrender/ShaderKindDefaults.h"
#include "kynrender/ShaderPropertyRecipes.h"

void OrbPowerupShader::InitializeAttributes()
{
    ShaderKindDefaults::AddColorAttribute(*this, "attr_powerupColor", NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
}

void OrbPowerupShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetBlended(*this);
}
