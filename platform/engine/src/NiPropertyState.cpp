#include "platform/engine/NiPropertyState.h"

NiPropertyState::NiPropertyState()
{
    for (int i = 0; i < NiProperty::MAX_TYPES; ++i)
    {
        m_aspProps[i] = GetDefault(i);
    }
}

NiPropertyState::NiPropertyState(const NiPropertyList& kList)
{
    Assign(kList);
}

void NiPropertyState::Assign(const NiPropertyList& kList)
{
    for (int i = 0; i < NiProperty::MAX_TYPES; ++i)
    {
        if (m_aspProps[i] != kList.Get(i))
        {
            m_aspProps[i] = kList.Get(i);
            m_kKept.m_bValid = false;
        }
    }
}

const NiRenderState& NiPropertyState::GetRenderState(const NiDeviceRenderStates& kDevice,
                                                     bool bForceWireframe) const
{
    Kept& k = m_kKept;
    const uint64_t uiLatest = NiProperty::GetLatestStamp();
    if (k.m_bValid && k.m_bForceWireframe == bForceWireframe && k.m_kDevice == kDevice)
    {
        if (k.m_uiStamp == uiLatest)
        {
            return k.m_kState;
        }
        // Some property somewhere was edited since: this state holds if none of its own was. A few edits
        // ago, the log of edits says which properties those were; further back, each property's stamp.
        bool bHolds = true;
        bool bLogged = uiLatest - k.m_uiStamp <= NiProperty::EDIT_LOG_SIZE;
        if (bLogged)
        {
            for (uint64_t ui = k.m_uiStamp + 1; ui <= uiLatest && bHolds; ++ui)
            {
                const NiProperty* pkEdited = NiProperty::GetEdited(ui);
                for (const NiPropertyPtr& sp : m_aspProps)
                {
                    bHolds = bHolds && sp.data() != pkEdited;
                }
            }
            // Edits on other threads meanwhile may have written over the entries read.
            bLogged = NiProperty::GetLatestStamp() - k.m_uiStamp <= NiProperty::EDIT_LOG_SIZE;
        }
        if (!bLogged)
        {
            bHolds = true;
            for (const NiPropertyPtr& sp : m_aspProps)
            {
                if (sp && sp->GetStamp() > k.m_uiStamp)
                {
                    bHolds = false;
                    break;
                }
            }
        }
        if (bHolds)
        {
            k.m_uiStamp = uiLatest;
            return k.m_kState;
        }
    }
    k.m_kState = NiRenderState::Resolve(this, kDevice, bForceWireframe);
    k.m_kDevice = kDevice;
    k.m_bForceWireframe = bForceWireframe;
    k.m_uiStamp = uiLatest;
    k.m_bValid = true;
    return k.m_kState;
}

NiPropertyList::NiPropertyList()
{
    for (int i = 0; i < NiProperty::MAX_TYPES; ++i)
    {
        m_apkProps[i] = NiPropertyState::GetDefault(i);
    }
}

NiProperty* NiPropertyState::GetDefault(int iType)
{
    // Made once and never changed: every state without its own property of a type shares these.
    static const NiPropertyPtr s_aspDefaults[NiProperty::MAX_TYPES] = {
        new NiAlphaProperty,     new NiFogProperty,         new NiMaterialProperty,  new NiStencilProperty,
        new NiTexturingProperty, new NiVertexColorProperty, new NiWireframeProperty, new NiZBufferProperty};
    return iType >= 0 && iType < NiProperty::MAX_TYPES ? s_aspDefaults[iType].data() : nullptr;
}
