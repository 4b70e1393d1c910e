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
        m_aspProps[i] = kList.Get(i);
    }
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
