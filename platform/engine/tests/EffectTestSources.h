/*
 * Holds a shared include, an effect that uses it and an effect that must fail to compile, as plain
 * strings to be parsed directly or written to files.
 */
#pragma once

// Effect texts shared by the effect library tests.
namespace EffectTestSources
{
inline const char* const COMMON_FXH = R"(// shared programs
global g_tint float4
program FlatVS vertex
#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uWorld;
uniform mat4 uView;
uniform mat4 uProj;
void main() { gl_Position = uProj * uView * uWorld * vec4(aPos, 1.0); }
end
program TintFS fragment
#version 330 core
uniform vec4 g_tint;
uniform float attr_fade = 1.0;
out vec4 oColor;
void main() { oColor = vec4(g_tint.rgb * attr_fade, 1.0); }
end
)";

// Tests that parse this directly cut out the include line by its exact text and length.
inline const char* const BRICK_FX = R"(include common.fxh
technique Technique_Tint
pass vertex=FlatVS fragment=TintFS cull=none
end
technique Technique_TwoPass
pass vertex=FlatVS fragment=TintFS
pass vertex=FlatVS fragment=TintFS blend=alpha zwrite=off alphatest=40
end
)";

// No program is named NoSuchVS, so the pass cannot be resolved and compiling fails.
inline const char* const BROKEN_FX = R"(include common.fxh
technique Technique_Broken
pass vertex=NoSuchVS fragment=TintFS
end
)";
} // namespace EffectTestSources
