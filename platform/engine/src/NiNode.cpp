/*
 * Keeps a node's children in a slot array and pushes per-frame work down the scene tree. Detaching
 * a child empties its slot without closing the gap, so the other children keep their indices and
 * each walk over the slots has to skip nulls. A filled slot and the child's parent pointer are
 * changed together, and edits to the child slots call MarkTreeEdited. World data, properties and
 * effects flow from parent to child, while bounds are gathered on the way back up.
 */
#include "platform/engine/NiNode.h"

#include "platform/engine/NiCullingProcess.h"
#include "platform/engine/NiDynamicEffect.h"

#include <algorithm>

// The effects are shared with the source node, but the children are cloned. Each clone lands at
// the index of its original, so empty slots are reproduced too.
NiNode::NiNode(const NiNode& o) : NiAVObject(o), m_kEffects(o.m_kEffects)
{
    m_kChildren.resize(o.m_kChildren.size());
    for (size_t i = 0; i < o.m_kChildren.size(); ++i)
    {
        if (o.m_kChildren[i])
        {
            NiObjectPtr spCopy = o.m_kChildren[i]->Clone();
            auto* pkChild = static_cast<NiAVObject*>(spCopy.data());
            if (pkChild)
            {
                pkChild->SetParent(this);
                m_kChildren[i] = pkChild;
            }
        }
    }
}

NiNode::~NiNode()
{
    for (NiAVObjectPtr& sp : m_kChildren)
    {
        // A child can outlive this node through another reference, so its parent pointer must not
        // be left dangling.
        if (sp)
        {
            sp->SetParent(nullptr);
        }
    }
}

void NiNode::AttachChild(NiAVObject* pkChild, bool bFirstAvail)
{
    if (pkChild == nullptr)
    {
        return;
    }
    // The old parent may hold the last reference, and the pointer returned by DetachChild is
    // dropped at once. Without this hold the child could be destroyed before it is stored here.
    NiAVObjectPtr spKeep = pkChild;
    if (NiNode* pkOld = pkChild->GetParent())
    {
        // This also runs when the old parent is this node: re-attaching A to [A, B] without
        // bFirstAvail gives [empty, B, A].
        pkOld->DetachChild(pkChild);
    }
    pkChild->SetParent(this);
    MarkTreeEdited();
    if (bFirstAvail)
    {
        for (NiAVObjectPtr& sp : m_kChildren)
        {
            if (!sp)
            {
                sp = pkChild;
                return;
            }
        }
    }
    m_kChildren.emplace_back(pkChild);
}

NiAVObjectPtr NiNode::DetachChild(NiAVObject* pkChild)
{
    for (NiAVObjectPtr& sp : m_kChildren)
    {
        if (sp && sp == pkChild)
        {
            NiAVObjectPtr spOut = std::move(sp);
            sp = nullptr;
            spOut->SetParent(nullptr);
            MarkTreeEdited();
            return spOut;
        }
    }
    return nullptr;
}

NiAVObjectPtr NiNode::DetachChildAt(unsigned int ui)
{
    if (ui >= m_kChildren.size() || !m_kChildren[ui])
    {
        return nullptr;
    }
    NiAVObjectPtr spOut = std::move(m_kChildren[ui]);
    m_kChildren[ui] = nullptr;
    spOut->SetParent(nullptr);
    MarkTreeEdited();
    return spOut;
}

// Returns the previous occupant, or null if the slot was empty. A null pkChild just clears the
// slot.
NiAVObjectPtr NiNode::SetAt(unsigned int ui, NiAVObject* pkChild)
{
    NiAVObjectPtr spKeep = pkChild;
    if (pkChild && pkChild->GetParent())
    {
        pkChild->GetParent()->DetachChild(pkChild);
    }
    if (ui >= m_kChildren.size())
    {
        // Growing leaves empty slots in between: index 5 on a two-slot node makes six slots, with
        // 2 to 4 empty.
        m_kChildren.resize(ui + 1);
    }
    NiAVObjectPtr spOld = std::move(m_kChildren[ui]);
    if (spOld)
    {
        spOld->SetParent(nullptr);
    }
    m_kChildren[ui] = pkChild;
    if (pkChild)
    {
        pkChild->SetParent(this);
    }
    MarkTreeEdited();
    return spOld;
}

// Counts filled slots only. For [A, empty, C] the result is 2 although index 2 is in use, so it is
// no limit for an index loop.
unsigned int NiNode::GetChildCount() const
{
    return static_cast<unsigned int>(std::count_if(m_kChildren.begin(), m_kChildren.end(),
                                                   [](const NiAVObjectPtr& sp) { return sp.data(); }));
}

void NiNode::AttachEffect(NiDynamicEffect* pkEffect)
{
    if (pkEffect && std::find(m_kEffects.begin(), m_kEffects.end(), pkEffect) == m_kEffects.end())
    {
        m_kEffects.emplace_back(pkEffect);
    }
}

void NiNode::DetachEffect(NiDynamicEffect* pkEffect)
{
    auto it = std::find(m_kEffects.begin(), m_kEffects.end(), pkEffect);
    if (it != m_kEffects.end())
    {
        m_kEffects.erase(it);
    }
}

// The order matters: children are updated after this node's world data, and the bound is merged
// only once their bounds are current.
void NiNode::UpdateDownwardPass(float fTime)
{
    UpdateWorldData();
    for (NiAVObjectPtr& sp : m_kChildren)
    {
        if (sp)
        {
            sp->UpdateDownwardPass(fTime);
        }
    }
    UpdateWorldBound();
}

void NiNode::UpdateWorldBound()
{
    NiBound kBound;
    for (NiAVObjectPtr& sp : m_kChildren)
    {
        if (sp)
        {
            kBound.Merge(&sp->GetWorldBound());
        }
    }
    if (kBound.IsEmpty())
    {
        // With nothing to enclose, the bound becomes a point at the node's world position. NiPick
        // does not reject objects with a zero radius.
        kBound.SetCenterAndRadius(m_kWorld.m_Translate, 0.0f);
    }
    StoreWorldBound(kBound);
}

void NiNode::UpdatePropertiesDownward(const NiPropertyList& kParentList)
{
    const NiPropertyList kList = PushLocalProperties(kParentList);
    for (NiAVObjectPtr& sp : m_kChildren)
    {
        if (sp)
        {
            sp->UpdatePropertiesDownward(kList);
        }
    }
}

void NiNode::UpdateEffectsDownward(const std::vector<NiDynamicEffect*>& kParentEffects)
{
    // Works on a copy, so this node's effects reach its own subtree but not its siblings.
    // Inherited effects come first.
    std::vector<NiDynamicEffect*> kEffects = kParentEffects;
    for (const NiDynamicEffectPtr& sp : m_kEffects)
    {
        kEffects.push_back(sp);
    }
    for (NiAVObjectPtr& sp : m_kChildren)
    {
        if (sp)
        {
            sp->UpdateEffectsDownward(kEffects);
        }
    }
}

void NiNode::OnVisible(NiCullingProcess& kCuller)
{
    for (NiAVObjectPtr& sp : m_kChildren)
    {
        if (sp)
        {
            kCuller.Process(sp);
        }
    }
}

// Depth-first search in slot order, starting with this node, so the first match wins when names
// repeat.
NiAVObject* NiNode::GetObjectByName(const std::string& kName)
{
    if (m_kName == kName)
    {
        return this;
    }
    for (NiAVObjectPtr& sp : m_kChildren)
    {
        if (sp)
        {
            if (NiAVObject* pk = sp->GetObjectByName(kName))
            {
                return pk;
            }
        }
    }
    return nullptr;
}

bool NiNode::UpdateSkinsDownward()
{
    bool bChanged = false;
    for (NiAVObjectPtr& sp : m_kChildren)
    {
        // There is no early exit, because each child has to update its skins even after one has
        // reported a change.
        if (sp && sp->UpdateSkinsDownward())
        {
            bChanged = true;
        }
    }
    if (bChanged)
    {
        UpdateWorldBound();
    }
    return bChanged;
}
