// Programs of the generated techniques. They read the backend's standard inputs and uniforms, so every
// technique draws like the built-in program with its own lighting and texturing choice; the looks of the
// individual effects are not reproduced.
// The light and shadow constants the render manager sets each scene; of them the shadow programs read
// g_shadowAmbient, the light left in a shadow (half until the terrain shadow is baked with none).
global g_ambientLight float4
global g_specularLight float4
global g_upperHemiLight float4
global g_lightColor float4
global g_lightPos float4
global g_lightVec float3
global g_lightVec1 float3
global g_lightVec2 float3
global g_lightColor1 float3
global g_lightColor2 float3
global g_shadowAmbient float 0.5
// The projector and light cameras' view times projection, row-vector layout, and the shadow map's sampling offset.
global gm_texViewProj float4x4
global gm_lightViewProj float4x4
global g_shadowMapOffsetAmt float
// The animated surfaces' constants, written by their kinds every frame.
global g_flairMotion float3
global g_vTexMove float2
global g_fLavaTime float
global g_fLavaPulseScalar float
global g_vOceanTexMove float2
global g_fWaterTime float
global g_vMotionLayer1 float2
global g_vMotionLayer2 float2
global g_vMotionLayer3 float2
global g_vDirectionalMotionLayer1 float2
global g_vDirectionalMotionLayer2 float2
global g_vDirectionalMotionLayer3 float2
global g_modelZSweep float2
global g_fuzzOffset float
global g_movementOffset float
global g_alphaMovement float
global g_tvTime float
global g_whiteMovement float
// The full-screen effects' constants: the fade's colour, the look-up table's strength and blend between two
// tables, and the blur's strength (as given, and over the blurred picture's size).
global g_fadeColor float4
global g_CLUTIntensity float
global g_CLUTBlendLerp float
global g_blurIntensity float2
global g_vBlurIntensity float2
// The HDR scene's passes: the texture-coordinate offsets of each pass's taps, their weights (r, g, b, a) where
// the pass weighs them, and the seconds since the last adaptation of the luminance.
global gakSampleOffsets float2[16]
global gakSampleWeights float4[16]
global gfElapsedTime float
program StandardVS vertex
#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uWorld;
uniform mat4 uView;
uniform mat4 uProj;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
out float vDepth;
out float vRange;
void main()
{
    vec4 kEye = uView * uWorld * vec4(aPos, 1.0);
    vNormal = mat3(uWorld) * aNormal;
    vColor = aColor;
    vUV = aUV;
    vDepth = -kEye.z;
    vRange = length(kEye.xyz);
    gl_Position = uProj * kEye;
}
end
// A projector's texture: the world position through the projector's view and projection, which the
// projected-texture system writes row by row for row vectors (p x M): uploaded as it stands, GLSL's columns
// are its rows, so M * p is the same product.
program ProjectionVS vertex
#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec2 aUV;
uniform mat4 uWorld;
uniform mat4 uView;
uniform mat4 uProj;
uniform mat4 gm_texViewProj;
out vec4 vProjected;
void main()
{
    vec4 kWorld = uWorld * vec4(aPos, 1.0);
    vProjected = gm_texViewProj * kWorld;
    gl_Position = uProj * uView * kWorld;
}
end
program ProjectionFS fragment
#version 330 core
in vec4 vProjected;
uniform sampler2D uTexture;
uniform int uHasTexture;
out vec4 oColor;
void main()
{
    // Nothing falls outside the projector's frustum or behind it.
    if (vProjected.w <= 0.0)
    {
        discard;
    }
    vec3 kNdc = vProjected.xyz / vProjected.w;
    if (abs(kNdc.x) > 1.0 || abs(kNdc.y) > 1.0 || kNdc.z < 0.0 || kNdc.z > 1.0)
    {
        discard;
    }
    vec2 kUV = vec2(kNdc.x * 0.5 + 0.5, 0.5 - kNdc.y * 0.5);
    oColor = uHasTexture != 0 ? texture(uTexture, kUV) : vec4(1.0);
}
end
// The dynamic shadow map: the light camera's depth of the nearest caster, 0 at its near plane and 1 at its
// far plane, so a map cleared to white holds no caster. The depth is the light camera's own, which the
// receivers' product with gm_lightViewProj reproduces.
program ShadowDepthFS fragment
#version 330 core
out vec4 oColor;
void main() { oColor = vec4(gl_FragCoord.z, gl_FragCoord.z, gl_FragCoord.z, 1.0); }
end
// A shadow receiver: where its point lies in the light camera's view (gm_lightViewProj, row-vector layout as
// gm_texViewProj above).
program ShadowVS vertex
#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uWorld;
uniform mat4 uView;
uniform mat4 uProj;
uniform mat4 gm_lightViewProj;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
out float vDepth;
out float vRange;
out vec4 vLight;
void main()
{
    vec4 kWorld = uWorld * vec4(aPos, 1.0);
    vec4 kEye = uView * kWorld;
    vNormal = mat3(uWorld) * aNormal;
    vColor = aColor;
    vUV = aUV;
    vDepth = -kEye.z;
    vRange = length(kEye.xyz);
    vLight = gm_lightViewProj * kWorld;
    gl_Position = uProj * kEye;
}
end
// The light a receiver gets through the shadow map (its texturing property's shader map 0): the share of
// five samples, its own and four at g_shadowMapOffsetAmt diagonally around it, with no caster nearer the
// light. Outside the light camera's view, or without a map, everything is lit.
program ShadowFS fragment
#version 330 core
in vec4 vLight;
uniform sampler2D uShaderMap0;
uniform int uHasShaderMap0;
uniform float g_shadowAmbient;
uniform float g_shadowMapOffsetAmt;
out vec4 oColor;
// Keeps a caster's own surface from shadowing itself through the map's rounding.
const float kDepthBias = 0.002;
float LightReaching(vec4 kLight)
{
    if (uHasShaderMap0 == 0 || kLight.w <= 0.0)
    {
        return 1.0;
    }
    vec3 kNdc = kLight.xyz / kLight.w;
    if (abs(kNdc.x) > 1.0 || abs(kNdc.y) > 1.0 || kNdc.z < 0.0 || kNdc.z > 1.0)
    {
        return 1.0;
    }
    // The light's matrix counts x the other way round from the picture its camera draws; the map's first row
    // is the top of that picture, as in every texture.
    vec2 kUV = vec2(0.5 - kNdc.x * 0.5, 0.5 - kNdc.y * 0.5);
    ivec2 kSize = textureSize(uShaderMap0, 0);
    const vec2 kTaps[5] = vec2[5](vec2(0.0), vec2(1.0, 1.0), vec2(-1.0, 1.0), vec2(1.0, -1.0), vec2(-1.0, -1.0));
    float fLit = 0.0;
    for (int i = 0; i < 5; ++i)
    {
        vec2 kAt = kUV + kTaps[i] * g_shadowMapOffsetAmt;
        ivec2 kTexel = clamp(ivec2(floor(kAt * vec2(kSize))), ivec2(0), kSize - 1);
        fLit += kNdc.z - kDepthBias <= texelFetch(uShaderMap0, kTexel, 0).r ? 1.0 : 0.0;
    }
    return fLit / 5.0;
}
void main()
{
    float fLight = mix(g_shadowAmbient, 1.0, LightReaching(vLight));
    oColor = vec4(fLight, fLight, fLight, 1.0);
}
end
program LitFS fragment
#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in float vDepth;
in float vRange;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uRangeFog;
// The device's linear fog, by depth or, with range fog, by distance to the eye.
vec4 Fogged(vec4 kColor)
{
    if (uFog == 0) return kColor;
    float fDistance = uRangeFog != 0 ? vRange : vDepth;
    return vec4(mix(kColor.rgb, uFogColor, clamp((fDistance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0)),
                kColor.a);
}
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform vec4 uMaterial;
uniform int uAlphaTest;
uniform float uAlphaRef;
uniform int uLightCount;
uniform vec3 uAmbient;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform int uAlphaFunc;
uniform float attr_fadeEffectAlphaValue = 1.0;
out vec4 oColor;
// The geometry's alpha test (functions in the engine's numbering).
bool Passes(float a)
{
    if (uAlphaFunc == 0) return true;
    if (uAlphaFunc == 1) return a < uAlphaRef;
    if (uAlphaFunc == 2) return a == uAlphaRef;
    if (uAlphaFunc == 3) return a <= uAlphaRef;
    if (uAlphaFunc == 4) return a > uAlphaRef;
    if (uAlphaFunc == 5) return a != uAlphaRef;
    if (uAlphaFunc == 6) return a >= uAlphaRef;
    return false;
}
uniform vec4 g_ambientLight;
uniform vec4 g_lightColor;
uniform vec3 g_lightVec;
// The lights attached above the geometry or, where none is, the scene's sun and ambient light that the render
// manager sets each scene; without either the colour stands unlit.
vec3 Lighting(vec3 kN)
{
    if (uLightCount > 0)
    {
        vec3 kLight = uAmbient;
        for (int i = 0; i < uLightCount; ++i)
        {
            kLight += uLightColor[i] * max(dot(kN, -uLightDir[i]), 0.0);
        }
        return kLight;
    }
    if (dot(g_lightColor.rgb, vec3(1.0)) + dot(g_ambientLight.rgb, vec3(1.0)) <= 0.0)
    {
        return vec3(1.0);
    }
    return g_ambientLight.rgb + g_lightColor.rgb * max(dot(kN, -g_lightVec), 0.0);
}
void main()
{
    vec4 kColor = vColor * uMaterial;
    if (uHasTexture != 0)
    {
        kColor *= texture(uTexture, vUV);
    }
    kColor.rgb *= Lighting(normalize(vNormal));
    if (uAlphaTest != 0 && !Passes(floor(kColor.a * 255.0 + 0.5)))
    {
        discard;
    }
    oColor = Fogged(vec4(kColor.rgb, kColor.a * attr_fadeEffectAlphaValue));
}
end
program LitColorFS fragment
#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in float vDepth;
in float vRange;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uRangeFog;
// The device's linear fog, by depth or, with range fog, by distance to the eye.
vec4 Fogged(vec4 kColor)
{
    if (uFog == 0) return kColor;
    float fDistance = uRangeFog != 0 ? vRange : vDepth;
    return vec4(mix(kColor.rgb, uFogColor, clamp((fDistance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0)),
                kColor.a);
}
uniform vec4 uMaterial;
uniform int uLightCount;
uniform vec3 uAmbient;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform float attr_fadeEffectAlphaValue = 1.0;
out vec4 oColor;
uniform vec4 g_ambientLight;
uniform vec4 g_lightColor;
uniform vec3 g_lightVec;
// The lights attached above the geometry or, where none is, the scene's sun and ambient light that the render
// manager sets each scene; without either the colour stands unlit.
vec3 Lighting(vec3 kN)
{
    if (uLightCount > 0)
    {
        vec3 kLight = uAmbient;
        for (int i = 0; i < uLightCount; ++i)
        {
            kLight += uLightColor[i] * max(dot(kN, -uLightDir[i]), 0.0);
        }
        return kLight;
    }
    if (dot(g_lightColor.rgb, vec3(1.0)) + dot(g_ambientLight.rgb, vec3(1.0)) <= 0.0)
    {
        return vec3(1.0);
    }
    return g_ambientLight.rgb + g_lightColor.rgb * max(dot(kN, -g_lightVec), 0.0);
}
void main()
{
    vec4 kColor = vColor * uMaterial;
    kColor.rgb *= Lighting(normalize(vNormal));
    oColor = Fogged(vec4(kColor.rgb, kColor.a * attr_fadeEffectAlphaValue));
}
end
// The terrain: its layer textures (shader maps 0 to 3) tiled eight times across a chunk and laid over one
// another by the chunk's blend map (shader map 4: red the share of layer 1, green of layer 2, blue of layer 3,
// alpha the baked light, 1 where nothing shades), times the colour map (shader map 5, 0.5 neutral) where
// there is one, lit as the lit programs are. A layer without a texture leaves the colour below it.
program TerrainFS fragment
#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in float vDepth;
in float vRange;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uRangeFog;
// The device's linear fog, by depth or, with range fog, by distance to the eye.
vec4 Fogged(vec4 kColor)
{
    if (uFog == 0) return kColor;
    float fDistance = uRangeFog != 0 ? vRange : vDepth;
    return vec4(mix(kColor.rgb, uFogColor, clamp((fDistance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0)),
                kColor.a);
}
uniform vec4 uMaterial;
uniform int uLightCount;
uniform vec3 uAmbient;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform sampler2D uShaderMap0;
uniform sampler2D uShaderMap1;
uniform sampler2D uShaderMap2;
uniform sampler2D uShaderMap3;
uniform sampler2D uShaderMap4;
uniform sampler2D uShaderMap5;
uniform int uHasShaderMap0;
uniform int uHasShaderMap1;
uniform int uHasShaderMap2;
uniform int uHasShaderMap3;
uniform int uHasShaderMap4;
uniform int uHasShaderMap5;
out vec4 oColor;
uniform vec4 g_ambientLight;
uniform vec4 g_lightColor;
uniform vec3 g_lightVec;
// The lights attached above the geometry or, where none is, the scene's sun and ambient light that the render
// manager sets each scene; without either the colour stands unlit.
vec3 Lighting(vec3 kN)
{
    if (uLightCount > 0)
    {
        vec3 kLight = uAmbient;
        for (int i = 0; i < uLightCount; ++i)
        {
            kLight += uLightColor[i] * max(dot(kN, -uLightDir[i]), 0.0);
        }
        return kLight;
    }
    if (dot(g_lightColor.rgb, vec3(1.0)) + dot(g_ambientLight.rgb, vec3(1.0)) <= 0.0)
    {
        return vec3(1.0);
    }
    return g_ambientLight.rgb + g_lightColor.rgb * max(dot(kN, -g_lightVec), 0.0);
}
const float kTiles = 8.0;
void main()
{
    vec2 kTiled = vUV * kTiles;
    vec4 kBlend = uHasShaderMap4 != 0 ? texture(uShaderMap4, vUV) : vec4(0.0, 0.0, 0.0, 1.0);
    vec3 kGround = uHasShaderMap0 != 0 ? texture(uShaderMap0, kTiled).rgb : vec3(1.0);
    if (uHasShaderMap1 != 0) kGround = mix(kGround, texture(uShaderMap1, kTiled).rgb, kBlend.r);
    if (uHasShaderMap2 != 0) kGround = mix(kGround, texture(uShaderMap2, kTiled).rgb, kBlend.g);
    if (uHasShaderMap3 != 0) kGround = mix(kGround, texture(uShaderMap3, kTiled).rgb, kBlend.b);
    if (uHasShaderMap5 != 0) kGround *= 2.0 * texture(uShaderMap5, vUV).rgb;
    vec4 kColor = vColor * uMaterial * vec4(kGround, 1.0);
    kColor.rgb *= Lighting(normalize(vNormal)) * kBlend.a;
    oColor = Fogged(kColor);
}
end
// The frame's shadowed terrain: the lit programs, in the shadow with g_shadowAmbient of their light (the
// same samples of shader map 0 as ShadowFS).
program ShadowedLitFS fragment
#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in float vDepth;
in float vRange;
in vec4 vLight;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uRangeFog;
// The device's linear fog, by depth or, with range fog, by distance to the eye.
vec4 Fogged(vec4 kColor)
{
    if (uFog == 0) return kColor;
    float fDistance = uRangeFog != 0 ? vRange : vDepth;
    return vec4(mix(kColor.rgb, uFogColor, clamp((fDistance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0)),
                kColor.a);
}
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform vec4 uMaterial;
uniform int uAlphaTest;
uniform float uAlphaRef;
uniform int uLightCount;
uniform vec3 uAmbient;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform int uAlphaFunc;
uniform float attr_fadeEffectAlphaValue = 1.0;
out vec4 oColor;
uniform sampler2D uShaderMap0;
uniform int uHasShaderMap0;
uniform float g_shadowAmbient;
uniform float g_shadowMapOffsetAmt;
const float kDepthBias = 0.002;
float LightReaching(vec4 kLight)
{
    if (uHasShaderMap0 == 0 || kLight.w <= 0.0)
    {
        return 1.0;
    }
    vec3 kNdc = kLight.xyz / kLight.w;
    if (abs(kNdc.x) > 1.0 || abs(kNdc.y) > 1.0 || kNdc.z < 0.0 || kNdc.z > 1.0)
    {
        return 1.0;
    }
    vec2 kUV = vec2(0.5 - kNdc.x * 0.5, 0.5 - kNdc.y * 0.5);
    ivec2 kSize = textureSize(uShaderMap0, 0);
    const vec2 kTaps[5] = vec2[5](vec2(0.0), vec2(1.0, 1.0), vec2(-1.0, 1.0), vec2(1.0, -1.0), vec2(-1.0, -1.0));
    float fLit = 0.0;
    for (int i = 0; i < 5; ++i)
    {
        vec2 kAt = kUV + kTaps[i] * g_shadowMapOffsetAmt;
        ivec2 kTexel = clamp(ivec2(floor(kAt * vec2(kSize))), ivec2(0), kSize - 1);
        fLit += kNdc.z - kDepthBias <= texelFetch(uShaderMap0, kTexel, 0).r ? 1.0 : 0.0;
    }
    return fLit / 5.0;
}
// The geometry's alpha test (functions in the engine's numbering).
bool Passes(float a)
{
    if (uAlphaFunc == 0) return true;
    if (uAlphaFunc == 1) return a < uAlphaRef;
    if (uAlphaFunc == 2) return a == uAlphaRef;
    if (uAlphaFunc == 3) return a <= uAlphaRef;
    if (uAlphaFunc == 4) return a > uAlphaRef;
    if (uAlphaFunc == 5) return a != uAlphaRef;
    if (uAlphaFunc == 6) return a >= uAlphaRef;
    return false;
}
uniform vec4 g_ambientLight;
uniform vec4 g_lightColor;
uniform vec3 g_lightVec;
// The lights attached above the geometry or, where none is, the scene's sun and ambient light that the render
// manager sets each scene; without either the colour stands unlit.
vec3 Lighting(vec3 kN)
{
    if (uLightCount > 0)
    {
        vec3 kLight = uAmbient;
        for (int i = 0; i < uLightCount; ++i)
        {
            kLight += uLightColor[i] * max(dot(kN, -uLightDir[i]), 0.0);
        }
        return kLight;
    }
    if (dot(g_lightColor.rgb, vec3(1.0)) + dot(g_ambientLight.rgb, vec3(1.0)) <= 0.0)
    {
        return vec3(1.0);
    }
    return g_ambientLight.rgb + g_lightColor.rgb * max(dot(kN, -g_lightVec), 0.0);
}
void main()
{
    vec4 kColor = vColor * uMaterial;
    if (uHasTexture != 0)
    {
        kColor *= texture(uTexture, vUV);
    }
    kColor.rgb *= Lighting(normalize(vNormal));
    if (uAlphaTest != 0 && !Passes(floor(kColor.a * 255.0 + 0.5)))
    {
        discard;
    }
    kColor.rgb *= mix(g_shadowAmbient, 1.0, LightReaching(vLight));
    oColor = Fogged(vec4(kColor.rgb, kColor.a * attr_fadeEffectAlphaValue));
}
end
program ShadowedLitColorFS fragment
#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in float vDepth;
in float vRange;
in vec4 vLight;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uRangeFog;
// The device's linear fog, by depth or, with range fog, by distance to the eye.
vec4 Fogged(vec4 kColor)
{
    if (uFog == 0) return kColor;
    float fDistance = uRangeFog != 0 ? vRange : vDepth;
    return vec4(mix(kColor.rgb, uFogColor, clamp((fDistance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0)),
                kColor.a);
}
uniform vec4 uMaterial;
uniform int uLightCount;
uniform vec3 uAmbient;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform float attr_fadeEffectAlphaValue = 1.0;
out vec4 oColor;
uniform sampler2D uShaderMap0;
uniform int uHasShaderMap0;
uniform float g_shadowAmbient;
uniform float g_shadowMapOffsetAmt;
const float kDepthBias = 0.002;
float LightReaching(vec4 kLight)
{
    if (uHasShaderMap0 == 0 || kLight.w <= 0.0)
    {
        return 1.0;
    }
    vec3 kNdc = kLight.xyz / kLight.w;
    if (abs(kNdc.x) > 1.0 || abs(kNdc.y) > 1.0 || kNdc.z < 0.0 || kNdc.z > 1.0)
    {
        return 1.0;
    }
    vec2 kUV = vec2(0.5 - kNdc.x * 0.5, 0.5 - kNdc.y * 0.5);
    ivec2 kSize = textureSize(uShaderMap0, 0);
    const vec2 kTaps[5] = vec2[5](vec2(0.0), vec2(1.0, 1.0), vec2(-1.0, 1.0), vec2(1.0, -1.0), vec2(-1.0, -1.0));
    float fLit = 0.0;
    for (int i = 0; i < 5; ++i)
    {
        vec2 kAt = kUV + kTaps[i] * g_shadowMapOffsetAmt;
        ivec2 kTexel = clamp(ivec2(floor(kAt * vec2(kSize))), ivec2(0), kSize - 1);
        fLit += kNdc.z - kDepthBias <= texelFetch(uShaderMap0, kTexel, 0).r ? 1.0 : 0.0;
    }
    return fLit / 5.0;
}
uniform vec4 g_ambientLight;
uniform vec4 g_lightColor;
uniform vec3 g_lightVec;
// The lights attached above the geometry or, where none is, the scene's sun and ambient light that the render
// manager sets each scene; without either the colour stands unlit.
vec3 Lighting(vec3 kN)
{
    if (uLightCount > 0)
    {
        vec3 kLight = uAmbient;
        for (int i = 0; i < uLightCount; ++i)
        {
            kLight += uLightColor[i] * max(dot(kN, -uLightDir[i]), 0.0);
        }
        return kLight;
    }
    if (dot(g_lightColor.rgb, vec3(1.0)) + dot(g_ambientLight.rgb, vec3(1.0)) <= 0.0)
    {
        return vec3(1.0);
    }
    return g_ambientLight.rgb + g_lightColor.rgb * max(dot(kN, -g_lightVec), 0.0);
}
void main()
{
    vec4 kColor = vColor * uMaterial;
    kColor.rgb *= Lighting(normalize(vNormal));
    kColor.rgb *= mix(g_shadowAmbient, 1.0, LightReaching(vLight));
    oColor = Fogged(vec4(kColor.rgb, kColor.a * attr_fadeEffectAlphaValue));
}
end
// Particle quads: the texture times the vertex colour, which is the quad's whole (emissive) light.
program ParticleFS fragment
#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in float vDepth;
in float vRange;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uRangeFog;
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform int uAlphaTest;
uniform float uAlphaRef;
uniform int uAlphaFunc;
out vec4 oColor;
bool Passes(float a)
{
    if (uAlphaFunc == 0) return true;
    if (uAlphaFunc == 1) return a < uAlphaRef;
    if (uAlphaFunc == 2) return a == uAlphaRef;
    if (uAlphaFunc == 3) return a <= uAlphaRef;
    if (uAlphaFunc == 4) return a > uAlphaRef;
    if (uAlphaFunc == 5) return a != uAlphaRef;
    if (uAlphaFunc == 6) return a >= uAlphaRef;
    return false;
}
void main()
{
    vec4 kColor = vColor;
    if (uHasTexture != 0)
    {
        kColor *= texture(uTexture, vUV);
    }
    if (uAlphaTest != 0 && !Passes(floor(kColor.a * 255.0 + 0.5)))
    {
        discard;
    }
    float fDistance = uRangeFog != 0 ? vRange : vDepth;
    float fFog = uFog == 0 ? 0.0 : clamp((fDistance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
    oColor = vec4(mix(kColor.rgb, uFogColor, fFog), kColor.a);
}
end
program UnlitFS fragment
#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in float vDepth;
in float vRange;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uRangeFog;
// The device's linear fog, by depth or, with range fog, by distance to the eye.
vec4 Fogged(vec4 kColor)
{
    if (uFog == 0) return kColor;
    float fDistance = uRangeFog != 0 ? vRange : vDepth;
    return vec4(mix(kColor.rgb, uFogColor, clamp((fDistance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0)),
                kColor.a);
}
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform vec4 uMaterial;
uniform int uAlphaTest;
uniform float uAlphaRef;
uniform int uAlphaFunc;
uniform float attr_fadeEffectAlphaValue = 1.0;
out vec4 oColor;
// The geometry's alpha test (functions in the engine's numbering).
bool Passes(float a)
{
    if (uAlphaFunc == 0) return true;
    if (uAlphaFunc == 1) return a < uAlphaRef;
    if (uAlphaFunc == 2) return a == uAlphaRef;
    if (uAlphaFunc == 3) return a <= uAlphaRef;
    if (uAlphaFunc == 4) return a > uAlphaRef;
    if (uAlphaFunc == 5) return a != uAlphaRef;
    if (uAlphaFunc == 6) return a >= uAlphaRef;
    return false;
}
void main()
{
    vec4 kColor = vColor * uMaterial;
    if (uHasTexture != 0)
    {
        kColor *= texture(uTexture, vUV);
    }
    if (uAlphaTest != 0 && !Passes(floor(kColor.a * 255.0 + 0.5)))
    {
        discard;
    }
    oColor = Fogged(vec4(kColor.rgb, kColor.a * attr_fadeEffectAlphaValue));
}
end
program ColorFS fragment
#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in float vDepth;
in float vRange;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uRangeFog;
// The device's linear fog, by depth or, with range fog, by distance to the eye.
vec4 Fogged(vec4 kColor)
{
    if (uFog == 0) return kColor;
    float fDistance = uRangeFog != 0 ? vRange : vDepth;
    return vec4(mix(kColor.rgb, uFogColor, clamp((fDistance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0)),
                kColor.a);
}
uniform vec4 uMaterial;
uniform float attr_fadeEffectAlphaValue = 1.0;
out vec4 oColor;
void main()
{
    vec4 kColor = vColor * uMaterial;
    oColor = Fogged(vec4(kColor.rgb, kColor.a * attr_fadeEffectAlphaValue));
}
end
// Lays a grey veil over what lies under it (the gray bubble's grey-outs, drawn with alpha blending).
program GrayOutFS fragment
#version 330 core
out vec4 oColor;
void main() { oColor = vec4(0.5, 0.5, 0.5, 0.75); }
end
program FadeFS fragment
#version 330 core
uniform vec4 g_fadeColor;
out vec4 oColor;
void main()
{
    // The fade covers the screen in its colour, blended by its alpha.
    oColor = g_fadeColor;
}
end
// The look-up tables are strips of 256 x 16: sixteen slices of 16 x 16 side by side, blue choosing the slice
// (0 to 15 from the left), red the column within it and green the row, each from 0 to 1 over the 16 texels'
// centres. A colour between two slices mixes both; within a slice the bilinear filter mixes red and green.
program ColorLUTFS fragment
#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
uniform sampler2D uDarkMap;
uniform float g_CLUTIntensity;
out vec4 oColor;
vec3 LookUp(sampler2D kTable, vec3 kColor)
{
    vec3 c = clamp(kColor, 0.0, 1.0);
    float fSlice = c.b * 15.0;
    float fLow = floor(fSlice);
    float fHigh = min(fLow + 1.0, 15.0);
    vec2 kWithin = vec2((c.r * 15.0 + 0.5) / 256.0, (c.g * 15.0 + 0.5) / 16.0);
    vec3 kLow = texture(kTable, kWithin + vec2(fLow / 16.0, 0.0)).rgb;
    vec3 kHigh = texture(kTable, kWithin + vec2(fHigh / 16.0, 0.0)).rgb;
    return mix(kLow, kHigh, fSlice - fLow);
}
void main()
{
    vec4 kPicture = texture(uDarkMap, vUV);
    oColor = vec4(mix(kPicture.rgb, LookUp(uTexture, kPicture.rgb), g_CLUTIntensity), 1.0);
}
end
// While two tables blend, g_CLUTBlendLerp runs from 1 (the shown table in the base map) to 0 (the new one in
// the detail map).
program ColorLUTBlendingFS fragment
#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
uniform sampler2D uDarkMap;
uniform sampler2D uDetailMap;
uniform float g_CLUTIntensity;
uniform float g_CLUTBlendLerp;
out vec4 oColor;
vec3 LookUp(sampler2D kTable, vec3 kColor)
{
    vec3 c = clamp(kColor, 0.0, 1.0);
    float fSlice = c.b * 15.0;
    float fLow = floor(fSlice);
    float fHigh = min(fLow + 1.0, 15.0);
    vec2 kWithin = vec2((c.r * 15.0 + 0.5) / 256.0, (c.g * 15.0 + 0.5) / 16.0);
    vec3 kLow = texture(kTable, kWithin + vec2(fLow / 16.0, 0.0)).rgb;
    vec3 kHigh = texture(kTable, kWithin + vec2(fHigh / 16.0, 0.0)).rgb;
    return mix(kLow, kHigh, fSlice - fLow);
}
void main()
{
    vec4 kPicture = texture(uDarkMap, vUV);
    vec3 kGraded = mix(LookUp(uDetailMap, kPicture.rgb), LookUp(uTexture, kPicture.rgb), g_CLUTBlendLerp);
    oColor = vec4(mix(kPicture.rgb, kGraded, g_CLUTIntensity), 1.0);
}
end
// The blur takes 3 x 3 taps of weights 1 2 1 / 2 4 2 / 1 2 1, the taps g_vBlurIntensity apart (the strength
// over the picture's size: a strength of 2 puts them two pixels apart); at strength 0 the picture stands.
program BlurFS fragment
#version 330 core
in vec2 vUV;
uniform sampler2D uDarkMap;
uniform vec2 g_vBlurIntensity;
out vec4 oColor;
void main()
{
    vec3 kSum = vec3(0.0);
    for (int y = -1; y <= 1; ++y)
    {
        for (int x = -1; x <= 1; ++x)
        {
            float fWeight = float((2 - abs(x)) * (2 - abs(y)));
            kSum += fWeight * texture(uDarkMap, vUV + vec2(x, y) * g_vBlurIntensity).rgb;
        }
    }
    oColor = vec4(kSum / 16.0, 1.0);
}
end
// The HDR scene's passes. The luminance of a colour is its Rec. 709 weighting; the scene's average
// luminance is the exponent of the mean logarithm (so that a few bright pixels do not set it), measured on
// the 64, 16, 4 and 1 texel tone maps, whose texels hold logarithms until the last exponent. The adapted
// luminance follows the measure exponentially, closing 1 - e^(-2t) of the gap in t seconds. Pixels brighter
// than 1.5 after scaling to the key feed the bloom, and the final pass maps the scene by Reinhard's curve at a
// key of 0.72 (mid tones keep roughly where they were drawn) and adds a quarter of the bloom, read between
// its texels as the bloom target is an eighth of the screen.
program HDRDownScale4x4FS fragment
#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
uniform vec2 gakSampleOffsets[16];
out vec4 oColor;
void main()
{
    vec4 kSum = vec4(0.0);
    for (int i = 0; i < 16; ++i)
    {
        kSum += texture(uTexture, vUV + gakSampleOffsets[i]);
    }
    oColor = kSum / 16.0;
}
end
program HDRSampleAvgLumFS fragment
#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
uniform vec2 gakSampleOffsets[16];
out vec4 oColor;
void main()
{
    float fLogSum = 0.0;
    for (int i = 0; i < 9; ++i)
    {
        vec3 kColor = texture(uTexture, vUV + gakSampleOffsets[i]).rgb;
        fLogSum += log(dot(kColor, vec3(0.2125, 0.7154, 0.0721)) + 0.0001);
    }
    oColor = vec4(fLogSum / 9.0, 0.0, 0.0, 1.0);
}
end
program HDRResampleAvgLumFS fragment
#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
uniform vec2 gakSampleOffsets[16];
out vec4 oColor;
void main()
{
    float fSum = 0.0;
    for (int i = 0; i < 16; ++i)
    {
        fSum += texture(uTexture, vUV + gakSampleOffsets[i]).r;
    }
    oColor = vec4(fSum / 16.0, 0.0, 0.0, 1.0);
}
end
program HDRResampleAvgLumExpFS fragment
#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
uniform vec2 gakSampleOffsets[16];
out vec4 oColor;
void main()
{
    float fSum = 0.0;
    for (int i = 0; i < 16; ++i)
    {
        fSum += texture(uTexture, vUV + gakSampleOffsets[i]).r;
    }
    oColor = vec4(exp(fSum / 16.0), 0.0, 0.0, 1.0);
}
end
// The base map holds the luminance adapted so far, shader map 0 the one measured this frame.
program HDRCalculateAdaptedLumFS fragment
#version 330 core
uniform sampler2D uTexture;
uniform sampler2D uShaderMap0;
uniform float gfElapsedTime;
out vec4 oColor;
void main()
{
    float fAdapted = texture(uTexture, vec2(0.5)).r;
    float fMeasured = texture(uShaderMap0, vec2(0.5)).r;
    oColor = vec4(fAdapted + (fMeasured - fAdapted) * (1.0 - exp(-2.0 * gfElapsedTime)), 0.0, 0.0, 1.0);
}
end
program HDRBrightPassFilterFS fragment
#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
uniform sampler2D uShaderMap0;
out vec4 oColor;
void main()
{
    vec3 kColor = texture(uTexture, vUV).rgb;
    float fAdapted = texture(uShaderMap0, vec2(0.5)).r;
    vec3 kBright = max(kColor * (0.72 / (fAdapted + 0.001)) - 1.5, vec3(0.0));
    oColor = vec4(kBright / (1.0 + kBright), 1.0);
}
end
// The Gaussian blur and the bloom: every tap by its weight (taps without one weigh nothing).
program HDRWeightedTapsFS fragment
#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
uniform vec2 gakSampleOffsets[16];
uniform vec4 gakSampleWeights[16];
out vec4 oColor;
void main()
{
    vec4 kSum = vec4(0.0);
    for (int i = 0; i < 16; ++i)
    {
        kSum += gakSampleWeights[i] * texture(uTexture, vUV + gakSampleOffsets[i]);
    }
    oColor = vec4(kSum.rgb, 1.0);
}
end
program HDRDownScale2x2FS fragment
#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
uniform vec2 gakSampleOffsets[16];
out vec4 oColor;
void main()
{
    vec4 kSum = vec4(0.0);
    for (int i = 0; i < 4; ++i)
    {
        kSum += texture(uTexture, vUV + gakSampleOffsets[i]);
    }
    oColor = kSum / 4.0;
}
end
// The scene in the base map, the bloom in shader map 0 and the adapted luminance in shader map 1, both
// fetched texel by texel.
program HDRFinalScenePassFS fragment
#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
uniform sampler2D uShaderMap0;
uniform sampler2D uShaderMap1;
out vec4 oColor;
vec3 Bloom(vec2 kUV)
{
    vec2 kSize = vec2(textureSize(uShaderMap0, 0));
    vec2 kAt = clamp(kUV * kSize - 0.5, vec2(0.0), kSize - 1.0);
    ivec2 kLow = ivec2(floor(kAt));
    ivec2 kHigh = min(kLow + 1, ivec2(kSize) - 1);
    vec2 f = kAt - vec2(kLow);
    vec3 kTop = mix(texelFetch(uShaderMap0, kLow, 0).rgb, texelFetch(uShaderMap0, ivec2(kHigh.x, kLow.y), 0).rgb, f.x);
    vec3 kBottom =
        mix(texelFetch(uShaderMap0, ivec2(kLow.x, kHigh.y), 0).rgb, texelFetch(uShaderMap0, kHigh, 0).rgb, f.x);
    return mix(kTop, kBottom, f.y);
}
void main()
{
    vec3 kColor = texture(uTexture, vUV).rgb;
    float fAdapted = texelFetch(uShaderMap1, ivec2(0), 0).r;
    vec3 kScaled = kColor * (0.72 / (fAdapted + 0.001));
    oColor = vec4(kScaled / (1.0 + kScaled) + 0.25 * Bloom(vUV), 1.0);
}
end
// The debug views show a luminance (or the luminance of a logarithm) as grey.
program HDRDebugLumFS fragment
#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
out vec4 oColor;
void main()
{
    float f = texture(uTexture, vUV).r;
    oColor = vec4(f, f, f, 1.0);
}
end
program HDRDebugLumLogFS fragment
#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
out vec4 oColor;
void main()
{
    float f = exp(texture(uTexture, vUV).r);
    oColor = vec4(f, f, f, 1.0);
}
end
// Copies the base map unchanged (the reseed of the adapted luminance from the measured one).
program PassThroughFS fragment
#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = texture(uTexture, vUV); }
end
// The object render effects' programs: the lit program of the brick kinds, with the effects' attributes on
// top. Each attribute's declared value is what the geometry shows without it (the backend sets an attribute
// back to it for geometry that lacks it): no glow, full colour, nothing hidden, no glint band, full alpha.
program ObjectEffectVS vertex
#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uWorld;
uniform mat4 uView;
uniform mat4 uProj;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
out float vDepth;
out float vRange;
// The height in the geometry's own space, which the reveal and the glint band measure.
out float vModelY;
void main()
{
    vec4 kEye = uView * uWorld * vec4(aPos, 1.0);
    vNormal = mat3(uWorld) * aNormal;
    vColor = aColor;
    vUV = aUV;
    vDepth = -kEye.z;
    vRange = length(kEye.xyz);
    vModelY = aPos.y;
    gl_Position = uProj * kEye;
}
end
program ObjectEffectFS fragment
#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in float vDepth;
in float vRange;
in float vModelY;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uRangeFog;
// The device's linear fog, by depth or, with range fog, by distance to the eye.
vec4 Fogged(vec4 kColor)
{
    if (uFog == 0) return kColor;
    float fDistance = uRangeFog != 0 ? vRange : vDepth;
    return vec4(mix(kColor.rgb, uFogColor, clamp((fDistance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0)),
                kColor.a);
}
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform vec4 uMaterial;
uniform int uAlphaTest;
uniform float uAlphaRef;
uniform int uLightCount;
uniform vec3 uAmbient;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform int uAlphaFunc;
uniform vec4 g_ambientLight;
uniform vec4 g_lightColor;
uniform vec3 g_lightVec;
uniform float attr_fadeEffectAlphaValue = 1.0;
uniform vec4 attr_glowColor = vec4(0.0, 0.0, 0.0, 0.0);
uniform float attr_glowLightness = 0.0;
uniform float attr_GrayScaleLerp = 0.0;
uniform float attr_GrayScaleLightness = 1.0;
uniform float attr_fadeUpHeight = 1.0e30;
uniform float attr_shinyGlintHeight = -1.0e30;
uniform vec4 attr_shinyGlintColor = vec4(0.0, 0.0, 0.0, 0.0);
uniform float attr_shinyGlintSizePowerVal = 1.0;
out vec4 oColor;
// The geometry's alpha test (functions in the engine's numbering).
bool Passes(float a)
{
    if (uAlphaFunc == 0) return true;
    if (uAlphaFunc == 1) return a < uAlphaRef;
    if (uAlphaFunc == 2) return a == uAlphaRef;
    if (uAlphaFunc == 3) return a <= uAlphaRef;
    if (uAlphaFunc == 4) return a > uAlphaRef;
    if (uAlphaFunc == 5) return a != uAlphaRef;
    if (uAlphaFunc == 6) return a >= uAlphaRef;
    return false;
}
vec3 Lighting(vec3 kN)
{
    if (uLightCount > 0)
    {
        vec3 kLight = uAmbient;
        for (int i = 0; i < uLightCount; ++i)
        {
            kLight += uLightColor[i] * max(dot(kN, -uLightDir[i]), 0.0);
        }
        return kLight;
    }
    if (dot(g_lightColor.rgb, vec3(1.0)) + dot(g_ambientLight.rgb, vec3(1.0)) <= 0.0)
    {
        return vec3(1.0);
    }
    return g_ambientLight.rgb + g_lightColor.rgb * max(dot(kN, -g_lightVec), 0.0);
}
void main()
{
    // Above the reveal height nothing is drawn yet.
    if (vModelY > attr_fadeUpHeight)
    {
        discard;
    }
    vec4 kColor = vColor * uMaterial;
    if (uHasTexture != 0)
    {
        kColor *= texture(uTexture, vUV);
    }
    kColor.rgb *= Lighting(normalize(vNormal));
    // Gray by the blend, at the lightness asked.
    float fGray = dot(kColor.rgb, vec3(0.299, 0.587, 0.114)) * attr_GrayScaleLightness;
    kColor.rgb = mix(kColor.rgb, vec3(fGray), clamp(attr_GrayScaleLerp, 0.0, 1.0));
    kColor.rgb += attr_glowColor.rgb * attr_glowLightness;
    // The glint is a band one unit wide around its height, sharper with a higher power.
    float fBand = max(1.0 - abs(vModelY - attr_shinyGlintHeight), 0.0);
    kColor.rgb += attr_shinyGlintColor.rgb * pow(fBand, max(attr_shinyGlintSizePowerVal, 0.0001));
    kColor.a *= attr_fadeEffectAlphaValue;
    if (uAlphaTest != 0 && !Passes(floor(kColor.a * 255.0 + 0.5)))
    {
        discard;
    }
    oColor = Fogged(clamp(kColor, 0.0, 1.0));
}
end
