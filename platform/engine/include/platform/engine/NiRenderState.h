#pragma once

#include "platform/engine/NiColorA.h"

class NiPropertyState;
class NiTexture;

// Render state of one draw, resolved from a geometry's properties; plain data a backend can compare and
// record.
struct NiRenderState
{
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
    unsigned char m_ucDrawMode = 0; // NiStencilProperty::DRAW_CCW_OR_BOTH: back faces culled
    bool m_bWireframe = false;
    bool m_bFog = false;
    float m_fFogDepth = 1.0f;
    NiColorA m_kFogColor;
    bool m_bVertexColors = true;
    // White unless a material property is attached: its diffuse plus emissive, and its alpha.
    NiColorA m_kMaterialColor = NiColorA::WHITE;
    const NiTexture* m_pkBaseTexture = nullptr;
    unsigned char m_ucClampMode = 3; // NiTexturingProperty::WRAP_S_WRAP_T
    unsigned char m_ucFilterMode = 1;

    static NiRenderState Resolve(const NiPropertyState* pkState, bool bForceWireframe);
};
