/*
 * Holds two independent modes, the material part that vertex colours feed and the lighting terms
 * in use, for whoever draws the geometry to read.
 */
#pragma once

#include "platform/engine/NiProperty.h"

NiSmartPointer(NiVertexColorProperty);

// How vertex colours enter lighting.
class NiVertexColorProperty : public NiProperty
{
    NiDeclareRTTI(NiVertexColorProperty, NiProperty);

public:
    enum SourceVertexMode
    {
        SOURCE_IGNORE,
        SOURCE_EMISSIVE,
        SOURCE_AMB_DIFF
    };
    enum LightingMode
    {
        LIGHTING_E,
        LIGHTING_E_A_D
    };
    int Type() const override { return VERTEX_COLOR; }
    SourceVertexMode GetSourceMode() const { return m_eSource; }
    // Goes through the inherited Edit rather than assigning the member, as the other setter does.
    void SetSourceMode(SourceVertexMode e) { Edit(m_eSource, e); }
    LightingMode GetLightingMode() const { return m_eLighting; }
    void SetLightingMode(LightingMode e) { Edit(m_eLighting, e); }

protected:
    NiObject* CreateClone() const override { return new NiVertexColorProperty(*this); }

private:
    // A new property takes ambient and diffuse from the vertices.
    SourceVertexMode m_eSource = SOURCE_AMB_DIFF;
    LightingMode m_eLighting = LIGHTING_E_A_D;
};
