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
    const int iType = pkProperty->Type();
    for (PropertyEntry& k : m_kProperties)
    {
        if (k.m_iType == iType)
        {
            k.m_sp = pkProperty;
            return;
        }
    }
    m_kProperties.push_back(PropertyEntry{pkProperty, iType});
}

NiPropertyPtr NiAVObject::DetachProperty(NiProperty* pkProperty)
{
    for (auto it = m_kProperties.begin(); it != m_kProperties.end(); ++it)
    {
        if (it->m_sp == pkProperty)
        {
            NiPropertyPtr sp = it->m_sp;
            m_kProperties.erase(it);
            return sp;
        }
    }
    return nullptr;
}

NiProperty* NiAVObject::GetProperty(int iType) const
{
    for (const PropertyEntry& k : m_kProperties)
    {
        if (k.m_iType == iType)
        {
            return k.m_sp;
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
    const NiPoint3 kWas = m_kWorld.m_Translate;
    m_kWorld = m_pkParent ? m_pkParent->GetWorldTransform() * m_kLocal : m_kLocal;
    TellPlaceWatcherIfMoved(kWas);
}

void NiAVObject::CollectParentState(NiPropertyList* pkList, std::vector<NiDynamicEffect*>* pkEffects) const
{
    if (m_pkParent == nullptr)
    {
        return;
    }
    // From the root down, so that the nearest ancestor's property of a type is the one kept.
    m_pkParent->CollectParentState(pkList, pkEffects);
    if (pkList != nullptr)
    {
        for (const PropertyEntry& k : m_pkParent->m_kProperties)
        {
            pkList->Set(k.m_sp, k.m_iType);
        }
    }
    if (pkEffects != nullptr)
    {
        for (const NiDynamicEffectPtr& sp : m_pkParent->GetEffectList())
        {
            pkEffects->push_back(sp);
        }
    }
}

void NiAVObject::UpdateProperties()
{
    NiPropertyList kList;
    CollectParentState(&kList, nullptr);
    UpdatePropertiesDownward(kList);
}

void NiAVObject::UpdateEffects()
{
    std::vector<NiDynamicEffect*> kEffects;
    CollectParentState(nullptr, &kEffects);
    UpdateEffectsDownward(kEffects);
}

NiPropertyList NiAVObject::PushLocalProperties(const NiPropertyList& kParentList) const
{
    NiPropertyList kList = kParentList;
    for (const PropertyEntry& k : m_kProperties)
    {
        kList.Set(k.m_sp, k.m_iType);
    }
    return kList;
}

void NiAVObject::UpdatePropertiesDownward(const NiPropertyList&) {}

void NiAVObject::UpdateEffectsDownward(const std::vector<NiDynamicEffect*>&) {}

NiAVObject* NiAVObject::GetObjectByName(const std::string& kName)
{
    return m_kName == kName ? this : nullptr;
}
