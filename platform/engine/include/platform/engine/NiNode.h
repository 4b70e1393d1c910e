#pragma once

#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiDynamicEffect.h"

NiSmartPointer(NiNode);
NiSmartPointer(NiDynamicEffect);

// Interior scene node: holds children, whose bounds it encloses, and the lights it casts on them.
class NiNode : public NiAVObject
{
    NiDeclareRTTI(NiNode, NiAVObject);

public:
    NiNode() = default;
    NiNode(const NiNode& o);
    ~NiNode() override;

    // Takes the child from any previous parent; with bFirstAvail it fills the first empty slot.
    void AttachChild(NiAVObject* pkChild, bool bFirstAvail = false);
    NiAVObjectPtr DetachChild(NiAVObject* pkChild);
    NiAVObjectPtr DetachChildAt(unsigned int ui);
    NiAVObjectPtr SetAt(unsigned int ui, NiAVObject* pkChild);
    NiAVObject* GetAt(unsigned int ui) const
    {
        return ui < m_kChildren.size() ? m_kChildren[ui].data() : nullptr;
    }
    // Number of slots, empty ones included.
    unsigned int GetArrayCount() const { return static_cast<unsigned int>(m_kChildren.size()); }
    unsigned int GetChildCount() const;

    void AttachEffect(NiDynamicEffect* pkEffect);
    void DetachEffect(NiDynamicEffect* pkEffect);
    const NiPoolVector<NiDynamicEffectPtr>& GetEffectList() const { return m_kEffects; }

    void UpdateDownwardPass(float fTime) override;
    void UpdateWorldBound() override;
    void UpdatePropertiesDownward(const NiPropertyList& kParentList) override;
    void UpdateEffectsDownward(const std::vector<NiDynamicEffect*>& kParentEffects) override;
    void OnVisible(NiCullingProcess& kCuller) override;
    bool UpdateSkinsDownward() override;
    NiAVObject* GetObjectByName(const std::string& kName) override;

protected:
    NiObject* CreateClone() const override { return new NiNode(*this); }

    NiPoolVector<NiAVObjectPtr> m_kChildren;
    NiPoolVector<NiDynamicEffectPtr> m_kEffects;
};
