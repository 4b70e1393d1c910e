/*
 * Takes its whole texture set from the shared shader defaults.
 */
#include "kynrender/ClearPlasticShader.h"

#include "kynrender/ShaderKindDefaults.h"

void ClearPlasticShader::InitializeTextures()
{
    ShaderKindDefaults::AddClearPlasticSet(*this);
}
