#pragma once

#include "platform/engine/NiColorA.h"

class NiPropertyState;
class NiTexture;

// The device render states that render-state groups set (NiRenderStateGroup) and every draw starts from:
// the values a freshly created renderer holds.
struct NiDeviceRenderStates
{
    unsigned int m_uiCullMode = 2; // NiRenderStateGroup::CULL_CW: back faces culled
    bool m_bZEnable = true;
    bool m_bZWrite = true;
    bool m_bFogEnable = false;
    bool m_bRangeFog = false;
    unsigned int m_uiFogColor = 0;      // packed A8R8G8B8
    unsigned int m_uiFogVertexMode = 0; // NiRenderStateGroup::FOG_NONE
    float m_fFogStart = 0.0f;
    float m_fFogEnd = 1.0f;
    bool m_bStencilEnable = false;
    unsigned int m_uiColorWrite = 15; // NiRenderState::COLOR_WRITE_* bits: all four channels

    bool operator==(const NiDeviceRenderStates&) const = default;
};

// Render state of one draw, resolved from a geometry's properties; plain data a backend can compare and
// record.
struct NiRenderState
{
    // Channels a draw writes, as the device numbers them.
    enum ColorWrite : unsigned char
    {
        COLOR_WRITE_RED = 1,
        COLOR_WRITE_GREEN = 2,
        COLOR_WRITE_BLUE = 4,
        COLOR_WRITE_ALPHA = 8,
        COLOR_WRITE_ALL = 15
    };
    // Faces the stencil test and its actions apply to; the other faces pass untested and leave it as it is.
    enum StencilFaces : unsigned char
    {
        STENCIL_FACES_BOTH,
        STENCIL_FACES_FRONT,
        STENCIL_FACES_BACK
    };

    bool m_bAlphaBlend = false;
    unsigned char m_ucSrcBlend = 6;  // NiAlphaProperty::ALPHA_SRCALPHA
    unsigned char m_ucDestBlend = 7; // NiAlphaProperty::ALPHA_INVSRCALPHA
    bool m_bAlphaTest = false;
    unsigned char m_ucAlphaTestFunc = 4; // NiAlphaProperty::TEST_GREATER
    unsigned char m_ucAlphaTestRef = 0;
    bool m_bZTest = true;
    bool m_bZWrite = true;
    unsigned char m_ucZFunc = 3; // NiZBufferProperty::TEST_LESSEQUAL
    bool m_bStencil = false;
    unsigned char m_ucStencilFunc = 4; // NiStencilProperty::TEST_GREATER
    unsigned int m_uiStencilRef = 0;
    unsigned int m_uiStencilMask = 0xffffffffu;
    unsigned char m_ucStencilFail = 0;
    unsigned char m_ucStencilZFail = 0;
    unsigned char m_ucStencilPass = 3;
    unsigned char m_ucStencilFaces = STENCIL_FACES_BOTH;
    unsigned char m_ucColorWrite = COLOR_WRITE_ALL;
    unsigned char m_ucDrawMode = 0; // NiStencilProperty::DRAW_CCW_OR_BOTH: back faces culled
    bool m_bWireframe = false;
    bool m_bFog = false;
    // A fog property fogs linearly up to the camera's far plane times the depth; the device's linear fog
    // (m_bDeviceFog) from its start to its end. Range fog measures the distance to the eye, not the depth.
    float m_fFogDepth = 1.0f;
    bool m_bDeviceFog = false;
    float m_fFogStart = 0.0f;
    float m_fFogEnd = 1.0f;
    bool m_bRangeFog = false;
    NiColorA m_kFogColor;
    bool m_bVertexColors = true;
    // White unless a material property is attached: its diffuse plus emissive, and its alpha.
    NiColorA m_kMaterialColor = NiColorA::WHITE;
    const NiTexture* m_pkBaseTexture = nullptr;
    // The dark and detail maps, which effect programs read as samplers of their own; always wrapped and
    // filtered bilinearly.
    const NiTexture* m_pkDarkTexture = nullptr;
    const NiTexture* m_pkDetailTexture = nullptr;
    unsigned char m_ucClampMode = 3; // NiTexturingProperty::WRAP_S_WRAP_T
    unsigned char m_ucFilterMode = 1;
    // The texturing property's first six shader maps (shader map 0 is the shadow map of shadow-receiving
    // techniques; the terrain's layers are maps 0 to 3, its blend map 4 and its colour map 5), each with its
    // map's addressing and filtering.
    static constexpr unsigned int SHADER_MAP_COUNT = 6;
    const NiTexture* m_apkShaderMaps[SHADER_MAP_COUNT] = {};
    unsigned char m_aucShaderMapClamp[SHADER_MAP_COUNT] = {3, 3, 3, 3, 3, 3};
    unsigned char m_aucShaderMapFilter[SHADER_MAP_COUNT] = {1, 1, 1, 1, 1, 1};

    bool operator==(const NiRenderState&) const = default;

    // The device states first, then every property that a node set (not the shared defaults) over them.
    static NiRenderState Resolve(const NiPropertyState* pkState, const NiDeviceRenderStates& kDevice,
                                 bool bForceWireframe);
    static NiRenderState Resolve(const NiPropertyState* pkState, bool bForceWireframe)
    {
        return Resolve(pkState, NiDeviceRenderStates(), bForceWireframe);
    }
};
