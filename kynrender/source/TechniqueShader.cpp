/*
 * Uses the standard pass recipe, whose passes 1, 2 and 4 write depth.
 */
#include "kynrender/TechniqueShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

void TechniqueShader::InitializePassProperties()
{
    ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
}
