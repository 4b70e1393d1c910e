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
                m_kKept.m_bValid = false;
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
    // its properties and texture maps.
    const NiRenderState& GetRenderState(const NiDeviceRenderStates& kDevice, bool bForceWireframe) const;
    // Asks for the lines GetRenderState reads, for a draw a few draws ahead.
    void PrefetchRenderState() const
    {
        const char* pc = reinterpret_cast<const char*>(m_aspProps);
        const char* pcEnd = reinterpret_cast<const char*>(&m_kKept + 1);
        for (; pc < pcEnd; pc += 64)
        {
            __builtin_prefetch(pc);
        }
        __builtin_prefetch(pcEnd - 1);
    }

private:
    NiPropertyPtr m_aspProps[NiProperty::MAX_TYPES];
    struct Kept
    {
        bool m_bValid = false;
        bool m_bForceWireframe = false;
        // The property stamp count when the state was resolved or last found to hold.
        uint64_t m_uiStamp = 0;
        NiDeviceRenderStates m_kDevice;
        NiRenderState m_kState;
    };
    mutable Kept m_kKept;
};
