#include "platform/engine/NiRenderState.h"

#include "platform/engine/NiPropertyState.h"

#include <algorithm>

NiRenderState NiRenderState::Resolve(const NiPropertyState* pkState, bool bForceWireframe)
{
    NiRenderState k;
    k.m_bWireframe = bForceWireframe;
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
    if (const NiZBufferProperty* p = pkState->GetZBuffer())
    {
        k.m_bZTest = p->GetZBufferTest();
        k.m_bZWrite = p->GetZBufferWrite();
        k.m_ucZFunc = static_cast<unsigned char>(p->GetTestFunction());
    }
    if (const NiStencilProperty* p = pkState->GetStencil())
    {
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
        k.m_bWireframe = k.m_bWireframe || p->GetWireframe();
    }
    if (const NiFogProperty* p = pkState->GetFog())
    {
        k.m_bFog = p->GetFog();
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
        NiColor kSum = pkMat->GetDiffuseColor() + pkMat->GetEmittance();
        k.m_kMaterialColor = NiColorA(std::min(kSum.r, 1.0f), std::min(kSum.g, 1.0f), std::min(kSum.b, 1.0f),
                                      pkMat->GetAlpha());
    }
    if (const NiTexturingProperty* p = pkState->GetTexturing())
    {
        if (const NiTexturingProperty::Map* pkMap = p->GetMap(NiTexturingProperty::BASE_INDEX))
        {
            k.m_pkBaseTexture = pkMap->GetTexture();
            k.m_ucClampMode = static_cast<unsigned char>(pkMap->GetClampMode());
            k.m_ucFilterMode = static_cast<unsigned char>(pkMap->GetFilterMode());
        }
    }
    return k;
}
