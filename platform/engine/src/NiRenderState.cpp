/*
 * Flattens a property state and the device's own states into the one set of values a draw needs.
 * Device values go in first, then properties are laid over them. For depth, stencil and fog, only
 * a property that is not the shared default replaces the device's values. Alpha, vertex colour and
 * texturing are read from whatever property is present, default or not.
 */
#include "platform/engine/NiRenderState.h"

#include "platform/engine/NiPropertyState.h"
#include "platform/engine/NiRenderStateGroup.h"

#include <algorithm>

namespace
{
// A property a node set, not the shared default of its type.
template <class T> const T* Own(T* pkProperty, int iType)
{
    // Null for the shared default lets callers keep the device's value with a plain if.
    return pkProperty && pkProperty != NiPropertyState::GetDefault(iType) ? pkProperty : nullptr;
}

// Converts the winding that is culled into the winding that is drawn: culling counter-clockwise
// faces leaves the clockwise ones. Other values, unknown ones included, fall to the default case.
unsigned char DrawModeOfCull(unsigned int uiCullMode)
{
    switch (uiCullMode)
    {
    case NiRenderStateGroup::CULL_NONE:
        return NiStencilProperty::DRAW_BOTH;
    case NiRenderStateGroup::CULL_CCW:
        return NiStencilProperty::DRAW_CW;
    default:
        return NiStencilProperty::DRAW_CCW_OR_BOTH;
    }
}

// Takes one 8-bit channel from a packed colour: 0xff8000 with a shift of 8 gives 0x80, or 128 /
// 255, about 0.502.
float Channel(unsigned int uiColor, int iShift)
{
    return static_cast<float>((uiColor >> iShift) & 0xffu) / 255.0f;
}
} // namespace

// NiPropertyState::GetRenderState keeps the result while the device states, the wireframe flag and
// the property stamps are unchanged. Resolve may therefore depend on nothing else; any further
// input would leave kept states out of date.
NiRenderState NiRenderState::Resolve(const NiPropertyState* pkState, const NiDeviceRenderStates& kDevice,
                                     bool bForceWireframe)
{
    NiRenderState k;
    k.m_bWireframe = bForceWireframe;
    k.m_bZTest = kDevice.m_bZEnable;
    k.m_bZWrite = kDevice.m_bZWrite;
    k.m_ucDrawMode = DrawModeOfCull(kDevice.m_uiCullMode);
    if (kDevice.m_bStencilEnable)
    {
        // Groups switch the test alone; the device's own test then passes everything and changes nothing.
        k.m_bStencil = true;
        k.m_ucStencilFunc = NiStencilProperty::TEST_ALWAYS;
        k.m_ucStencilPass = NiStencilProperty::ACTION_KEEP;
    }
    k.m_ucColorWrite = static_cast<unsigned char>(kDevice.m_uiColorWrite & COLOR_WRITE_ALL);
    // Only linear fog is drawn; the exponential modes are not.
    if (kDevice.m_bFogEnable && kDevice.m_uiFogVertexMode == NiRenderStateGroup::FOG_LINEAR)
    {
        k.m_bFog = true;
        k.m_bDeviceFog = true;
        k.m_fFogStart = kDevice.m_fFogStart;
        k.m_fFogEnd = kDevice.m_fFogEnd;
        k.m_bRangeFog = kDevice.m_bRangeFog;
        k.m_kFogColor = NiColorA(Channel(kDevice.m_uiFogColor, 16), Channel(kDevice.m_uiFogColor, 8),
                                 Channel(kDevice.m_uiFogColor, 0), 1.0f);
    }
    // Without properties the device's values stand alone, with the remaining members as
    // NiRenderState initialises them.
    if (pkState == nullptr)
    {
        return k;
    }
    if (const NiAlphaProperty* p = pkState->GetAlpha())
    {
        k.m_bAlphaBlend = p->GetAlphaBlending();
        k.m_ucSrcBlend = static_cast<unsigned char>(p->GetSrcBlendMode());
        k.m_ucDestBlend = static_cast<unsigned char>(p->GetDestBlendMode());
        k.m_bAlphaTest = p->GetAlphaTesting();
        k.m_ucAlphaTestFunc = static_cast<unsigned char>(p->GetTestMode());
        k.m_ucAlphaTestRef = p->GetTestRef();
    }
    if (const NiZBufferProperty* p = Own(pkState->GetZBuffer(), NiProperty::ZBUFFER))
    {
        k.m_bZTest = p->GetZBufferTest();
        k.m_bZWrite = p->GetZBufferWrite();
        k.m_ucZFunc = static_cast<unsigned char>(p->GetTestFunction());
    }
    if (const NiStencilProperty* p = Own(pkState->GetStencil(), NiProperty::STENCIL))
    {
        // The property takes over completely: if its stencil is off, the test is off even when the
        // device had it enabled, and its draw mode replaces the one derived from culling.
        k.m_bStencil = p->GetStencilOn();
        k.m_ucStencilFunc = static_cast<unsigned char>(p->GetStencilFunction());
        k.m_uiStencilRef = p->GetStencilReference();
        k.m_uiStencilMask = p->GetStencilMask();
        k.m_ucStencilFail = static_cast<unsigned char>(p->GetStencilFailAction());
        k.m_ucStencilZFail = static_cast<unsigned char>(p->GetStencilPassZFailAction());
        k.m_ucStencilPass = static_cast<unsigned char>(p->GetStencilPassAction());
        k.m_ucDrawMode = static_cast<unsigned char>(p->GetDrawMode());
    }
    if (const NiWireframeProperty* p = pkState->GetWireframe())
    {
        // Combined with or, so a property can add wireframe but cannot cancel a forced one.
        k.m_bWireframe = k.m_bWireframe || p->GetWireframe();
    }
    if (const NiFogProperty* p = Own(pkState->GetFog(), NiProperty::FOG))
    {
        k.m_bFog = p->GetFog();
        // Property fog works from a depth, not from the device's start and end, so both device
        // marks are cleared even if the property turns fog off.
        k.m_bDeviceFog = false;
        k.m_bRangeFog = false;
        k.m_fFogDepth = p->GetDepth();
        k.m_kFogColor = NiColorA(p->GetFogColor().r, p->GetFogColor().g, p->GetFogColor().b, 1.0f);
    }
    if (const NiVertexColorProperty* p = pkState->GetVertexColor())
    {
        k.m_bVertexColors = p->GetSourceMode() != NiVertexColorProperty::SOURCE_IGNORE;
    }
    const NiMaterialProperty* pkMat = pkState->GetMaterial();
    if (pkMat && pkMat != NiPropertyState::GetDefault(NiProperty::MATERIAL))
    {
        // Diffuse and emitted light are summed and each channel is capped at 1: 0.8 + 0.5 gives
        // 1.0. Alpha is passed on as it is.
        NiColor kSum = pkMat->GetDiffuseColor() + pkMat->GetEmittance();
        k.m_kMaterialColor = NiColorA(std::min(kSum.r, 1.0f), std::min(kSum.g, 1.0f), std::min(kSum.b, 1.0f),
                                      pkMat->GetAlpha());
    }
    if (const NiTexturingProperty* p = pkState->GetTexturing())
    {
        if (const NiTexturingProperty::Map* pkMap = p->GetMap(NiTexturingProperty::BASE_INDEX))
        {
            // Clamp and filter modes are taken from the base map; the dark and detail maps below
            // contribute only their textures.
            k.m_pkBaseTexture = pkMap->GetTexture();
            k.m_ucClampMode = static_cast<unsigned char>(pkMap->GetClampMode());
            k.m_ucFilterMode = static_cast<unsigned char>(pkMap->GetFilterMode());
        }
        if (const NiTexturingProperty::Map* pkMap = p->GetMap(NiTexturingProperty::DARK_INDEX))
        {
            k.m_pkDarkTexture = pkMap->GetTexture();
        }
        if (const NiTexturingProperty::Map* pkMap = p->GetMap(NiTexturingProperty::DETAIL_INDEX))
        {
            k.m_pkDetailTexture = pkMap->GetTexture();
        }
        for (unsigned int ui = 0; ui < NiRenderState::SHADER_MAP_COUNT; ++ui)
        {
            // An absent map leaves its slot at the initial values, and the others keep their index
            // instead of closing the gap.
            if (const NiTexturingProperty::Map* pkMap = p->GetShaderMap(ui))
            {
                k.m_apkShaderMaps[ui] = pkMap->GetTexture();
                k.m_aucShaderMapClamp[ui] = static_cast<unsigned char>(pkMap->GetClampMode());
                k.m_aucShaderMapFilter[ui] = static_cast<unsigned char>(pkMap->GetFilterMode());
            }
        }
    }
    return k;
}
