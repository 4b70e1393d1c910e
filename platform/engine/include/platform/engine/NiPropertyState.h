#pragma once

#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiFogProperty.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiRenderState.h"
#include "platform/engine/NiStencilProperty.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiVertexColorProperty.h"
#include "platform/engine/NiWireframeProperty.h"
#include "platform/engine/NiZBufferProperty.h"

NiSmartPointer(NiPropertyState);

// The effective property of each type while a property update walks down the tree: borrowed from the nodes
// that hold them, so that passing it on touches no reference count.
struct NiPropertyList
{
    // The shared defaults of every type.
    NiPropertyList();
    NiProperty* Get(int iType) const { return m_apkProps[iType]; }
    void Set(NiProperty* pk)
    {
        if (pk)
        {
            m_apkProps[pk->Type()] = pk;
        }
    }
    // For a caller that keeps the property's type beside it.
    void Set(NiProperty* pk, int iType) { m_apkProps[iType] = pk; }

    NiProperty* m_apkProps[NiProperty::MAX_TYPES];
};

// The effective property of each type for one geometry, gathered from the root down.
class NiPropertyState : public NiRefObject
{
public:
    NiPropertyState();
    explicit NiPropertyState(const NiPropertyList& kList);
    // A copy holds the same properties and shares the drawn state the original keeps.
    NiPropertyState(const NiPropertyState& o);
    NiPropertyState& operator=(const NiPropertyState& o);
    ~NiPropertyState() override;
    // Holds the list's properties from now on; touches the reference counts of those that differ only.
    void Assign(const NiPropertyList& kList);
    NiProperty* Get(int iType) const { return m_aspProps[iType]; }
    void Set(NiProperty* pk)
    {
        if (pk)
        {
            NiPropertyPtr& sp = m_aspProps[pk->Type()];
            if (sp != pk)
            {
                sp = pk;
                m_bKeptValid = false;
            }
        }
    }
    NiAlphaProperty* GetAlpha() const
    {
        return static_cast<NiAlphaProperty*>(m_aspProps[NiProperty::ALPHA].data());
    }
    NiFogProperty* GetFog() const { return static_cast<NiFogProperty*>(m_aspProps[NiProperty::FOG].data()); }
    NiMaterialProperty* GetMaterial() const
    {
        return static_cast<NiMaterialProperty*>(m_aspProps[NiProperty::MATERIAL].data());
    }
    NiStencilProperty* GetStencil() const
    {
        return static_cast<NiStencilProperty*>(m_aspProps[NiProperty::STENCIL].data());
    }
    NiTexturingProperty* GetTexturing() const
    {
        return static_cast<NiTexturingProperty*>(m_aspProps[NiProperty::TEXTURING].data());
    }
    NiVertexColorProperty* GetVertexColor() const
    {
        return static_cast<NiVertexColorProperty*>(m_aspProps[NiProperty::VERTEX_COLOR].data());
    }
    NiWireframeProperty* GetWireframe() const
    {
        return static_cast<NiWireframeProperty*>(m_aspProps[NiProperty::WIREFRAME].data());
    }
    NiZBufferProperty* GetZBuffer() const
    {
        return static_cast<NiZBufferProperty*>(m_aspProps[NiProperty::ZBUFFER].data());
    }

    // The shared defaults used where no node sets a property of a type.
    static NiProperty* GetDefault(int iType);

    // NiRenderState::Resolve of this state over the device states, kept with the state: resolved again only
    // once a property of it was replaced or edited (its stamp), or the device states or the forced wireframe
    // differ from the last call's. A draw of an unchanged geometry then reads the state alone, not each of
    // its properties and texture maps. Equal drawn states are one shared record that every state holding it
    // points to (a reference counted while held), so that the state itself, its properties included, is 96
    // bytes; the answer stays valid until the next call or the state's end.
    const NiRenderState& GetRenderState(const NiDeviceRenderStates& kDevice, bool bForceWireframe) const;
    // Asks for the lines GetRenderState reads, for a draw a few draws ahead.
    void PrefetchRenderState() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(reinterpret_cast<const char*>(this + 1) - 1);
    }
    // The shared drawn states that some state holds now; equal ones are one.
    static size_t GetSharedRenderStateCount();
    // One shared drawn state (its source's own).
    struct SharedRenderState;

private:
    // Whether the kept state may hold: false once a property was replaced (Set, Assign).
    mutable bool m_bKeptValid = false;
    // The property stamp count when the kept state was resolved or last found to hold.
    mutable uint64_t m_uiKeptStamp = 0;
    mutable SharedRenderState* m_pkKept = nullptr;
    NiPropertyPtr m_aspProps[NiProperty::MAX_TYPES];
};
