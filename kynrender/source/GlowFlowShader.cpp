#include "kynrender/GlowFlowShader.h"

#include "kynrender/ShaderKindDefaults.h"
#include "kynrender/ShaderPropertyRecipes.h"

void GlowFlowShader::InitializeTextures()
{
    ShaderKindDefaults::AddGlowFlowSet(*this);
}

void GlowFlowShader::InitializePassProperties()
{
    ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
}
