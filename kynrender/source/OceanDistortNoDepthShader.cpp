/*
 * Gives the shader's passes the shared recipe without depth writes.
 */
#include "kynrender/OceanDistortNoDepthShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

void OceanDistortNoDepthShader::InitializePassProperties()
{
    ShaderPropertyRecipes::InitializeNoDepthWritePassProperties(*this);
}
