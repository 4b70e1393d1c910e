#pragma once

#include "kynrender/ShaderCommon.h"
#include "kynrender/ShaderKindRow.h"

#include <cstdint>
#include <memory>

// Makes the kind of a table index; the caller owns it.
using ShaderKindFactory = std::unique_ptr<ShaderCommon> (*)(int32_t iKindIndex);

// Generated from kinds/ShaderKinds.table: the factory and the row of each index, null where the shader
// manager builds the kind itself.
extern const ShaderKindFactory shaderKindFactories[97];
extern const ShaderKindRow* const shaderKindRows[97];
