/*
 * Keeps an object's properties, world transform and bound in step with its chain of parents.
 * Update refreshes the object and what lies below it, then the bounds of its ancestors. The
 * property and effect updates gather state from the root down to the parent and hand it to a
 * downward pass, whose body here is empty. World data is built from the parent's, so a parent has
 * to be refreshed before its children.
 */
#include "platform/engine/NiAVObject.h"

#include "platform/engine/NiDynamicEffect.h"
#include "platform/engine/NiNode.h"

// The copy starts with no parent, and its world data is the original's until the next update. The
// property pointers are copied, so both objects refer to the same properties.
NiAVObject::NiAVObject(const NiAVObject& o)
    : NiObjectNET(o), m_pkParent(nullptr), m_kLocal(o.m_kLocal), m_kWorld(o.m_kWorld),
      m_kWorldBound(o.m_kWorldBound), m_bAppCulled(o.m_bAppCulled)
{
    for (int i = 0; i < NiProperty::MAX_TYPES; ++i)
    {
        m_aspProperties[i] = o.m_aspProperties[i];
    }
}

void NiAVObject::MarkTreeEdited()
{
    // fetch_add returns the old count, hence the + 1: a count of 7 puts stamp 8 on this object and
    // its ancestors. A root's stamp therefore changes with an edit marked anywhere below it, which
    // NiKeptCull relies on.
    const uint64_t uiStamp = ms_uiTreeEdits.fetch_add(1, std::memory_order_relaxed) + 1;
    for (NiAVObject* pk = this; pk != nullptr; pk = pk->m_pkParent)
    {
        pk->m_uiTreeStamp = uiStamp;
    }
}

void NiAVObject::AttachProperty(NiProperty* pkProperty)
{
    if (pkProperty == nullptr)
    {
        return;
    }
    const int iType = pkProperty->Type();
    if (iType >= 0 && iType < NiProperty::MAX_TYPES)
    {
        // One slot per type, so a second property of the same type replaces the first.
        m_aspProperties[iType] = pkProperty;
    }
}

// Searches by identity, not by type: another property of the same type stays attached. A null or
// unattached argument gives null.
NiPropertyPtr NiAVObject::DetachProperty(NiProperty* pkProperty)
{
    for (NiPropertyPtr& sp : m_aspProperties)
    {
        if (sp != nullptr && sp == pkProperty)
        {
            return std::move(sp);
        }
    }
    return nullptr;
}

void NiAVObject::RemoveAllProperties()
{
    for (NiPropertyPtr& sp : m_aspProperties)
    {
        sp = nullptr;
    }
}

unsigned int NiAVObject::GetPropertyCount() const
{
    unsigned int uiCount = 0;
    for (const NiPropertyPtr& sp : m_aspProperties)
    {
        uiCount += sp != nullptr ? 1u : 0u;
    }
    return uiCount;
}

void NiAVObject::Update(float fTime)
{
    UpdateDownwardPass(fTime);
    UpdateSkinsDownward();
    // Nearest parent first, so each ancestor's bound is recomputed after those beneath it.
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
    // Saved before the overwrite, so the watcher can be told of a move.
    const NiPoint3 kWas = m_kWorld.m_Translate;
    m_kWorld = m_pkParent ? m_pkParent->GetWorldTransform() * m_kLocal : m_kLocal;
    TellPlaceWatcherIfMoved(kWas);
}

void NiAVObject::CollectParentState(NiPropertyList* pkList, std::vector<NiDynamicEffect*>* pkEffects) const
{
    // The recursion ends at the root. The object's own properties are not added, and either output
    // may be null.
    if (m_pkParent == nullptr)
    {
        return;
    }
    // From the root down, so that the nearest ancestor's property of a type is the one kept.
    m_pkParent->CollectParentState(pkList, pkEffects);
    if (pkList != nullptr)
    {
        m_pkParent->SetOwnProperties(*pkList);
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
    // Works on a copy, so the caller can pass the same parent list on to siblings.
    NiPropertyList kList = kParentList;
    SetOwnProperties(kList);
    return kList;
}

void NiAVObject::SetOwnProperties(NiPropertyList& kList) const
{
    for (int i = 0; i < NiProperty::MAX_TYPES; ++i)
    {
        // An empty slot leaves the inherited property of that type in the list.
        if (m_aspProperties[i] != nullptr)
        {
            kList.Set(m_aspProperties[i], i);
        }
    }
}

void NiAVObject::UpdatePropertiesDownward(const NiPropertyList&) {}

void NiAVObject::UpdateEffectsDownward(const std::vector<NiDynamicEffect*>&) {}

NiAVObject* NiAVObject::GetObjectByName(const std::string& kName)
{
    return m_kName == kName ? this : nullptr;
}
