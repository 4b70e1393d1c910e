#include "platform/engine/NiAVObject.h"

#include "platform/engine/NiDynamicEffect.h"
#include "platform/engine/NiNode.h"

NiAVObject::NiAVObject(const NiAVObject& o)
    : NiObjectNET(o), m_pkParent(nullptr), m_kLocal(o.m_kLocal), m_kWorld(o.m_kWorld),
      m_kWorldBound(o.m_kWorldBound), m_kProperties(o.m_kProperties), m_bAppCulled(o.m_bAppCulled)
{
}

void NiAVObject::AttachProperty(NiProperty* pkProperty)
{
    if (pkProperty == nullptr)
    {
        return;
    }
    for (NiPropertyPtr& sp : m_kProperties)
    {
        if (sp->Type() == pkProperty->Type())
        {
            sp = pkProperty;
            return;
        }
    }
    m_kProperties.emplace_back(pkProperty);
}

NiPropertyPtr NiAVObject::DetachProperty(NiProperty* pkProperty)
{
    for (auto it = m_kProperties.begin(); it != m_kProperties.end(); ++it)
    {
        if (*it == pkProperty)
        {
            NiPropertyPtr sp = *it;
            m_kProperties.erase(it);
            return sp;
        }
    }
    return nullptr;
}

NiProperty* NiAVObject::GetProperty(int iType) const
{
    for (const NiPropertyPtr& sp : m_kProperties)
    {
        if (sp->Type() == iType)
        {
            return sp;
        }
    }
    return nullptr;
}

void NiAVObject::Update(float fTime)
{
    UpdateDownwardPass(fTime);
    UpdateSkinsDownward();
    for (NiNode* pkNode = m_pkParent; pkNode; pkNode = pkNode->GetParent())
    {
        pkNode->UpdateWorldBound();
    }
}

void NiAVObject::UpdateDownwardPass(float)
{
    UpdateWorldData();
    UpdateWorldBound();
}

void NiAVObject::UpdateWorldData()
{
    m_kWorld = m_pkParent ? m_pkParent->GetWorldTransform() * m_kLocal : m_kLocal;
}

void NiAVObject::CollectParentState(NiPropertyState& kState, std::vector<NiDynamicEffect*>& kEffects) const
{
    std::vector<const NiNode*> kChain;
    for (const NiNode* pk = m_pkParent; pk; pk = pk->GetParent())
    {
        kChain.push_back(pk);
    }
    for (auto it = kChain.rbegin(); it != kChain.rend(); ++it)
    {
        for (unsigned int i = 0; i < (*it)->GetPropertyCount(); ++i)
        {
            kState.Set((*it)->m_kProperties[i]);
        }
        for (const NiDynamicEffectPtr& sp : (*it)->GetEffectList())
        {
            kEffects.push_back(sp);
        }
    }
}

void NiAVObject::UpdateProperties()
{
    NiPropertyState kState;
    std::vector<NiDynamicEffect*> kEffects;
    CollectParentState(kState, kEffects);
    UpdatePropertiesDownward(kState);
}

void NiAVObject::UpdateEffects()
{
    NiPropertyState kState;
    std::vector<NiDynamicEffect*> kEffects;
    CollectParentState(kState, kEffects);
    UpdateEffectsDownward(kEffects);
}

NiPropertyStatePtr NiAVObject::PushLocalProperties(const NiPropertyState& kParentState) const
{
    NiPropertyStatePtr spState = new NiPropertyState(kParentState);
    for (const NiPropertyPtr& sp : m_kProperties)
    {
        spState->Set(sp);
    }
    return spState;
}

void NiAVObject::UpdatePropertiesDownward(const NiPropertyState&) {}

void NiAVObject::UpdateEffectsDownward(const std::vector<NiDynamicEffect*>&) {}

NiAVObject* NiAVObject::GetObjectByName(const std::string& kName)
{
    return m_kName == kName ? this : nullptr;
}
