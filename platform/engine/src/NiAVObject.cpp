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
        for (const NiPropertyPtr& sp : m_pkParent->m_kProperties)
        {
            pkList->Set(sp);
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
    for (const NiPropertyPtr& sp : m_kProperties)
    {
        kList.Set(sp);
    }
    return kList;
}

void NiAVObject::UpdatePropertiesDownward(const NiPropertyList&) {}

void NiAVObject::UpdateEffectsDownward(const std::vector<NiDynamicEffect*>&) {}

NiAVObject* NiAVObject::GetObjectByName(const std::string& kName)
{
    return m_kName == kName ? this : nullptr;
}
