/*
 * Keeps a surface's four colours and its opacity together as one scene property. Each setter hands
 * the member and its new value to the inherited Edit rather than assigning directly, so a new
 * setter should take the same route.
 */
#pragma once

#include "platform/engine/NiColor.h"
#include "platform/engine/NiProperty.h"

NiSmartPointer(NiMaterialProperty);

// Lighting colours and opacity of a surface.
class NiMaterialProperty : public NiProperty
{
    NiDeclareRTTI(NiMaterialProperty, NiProperty);

public:
    int Type() const override { return MATERIAL; }
    const NiColor& GetAmbientColor() const { return m_kAmbient; }
    void SetAmbientColor(const NiColor& k) { Edit(m_kAmbient, k); }
    const NiColor& GetDiffuseColor() const { return m_kDiffuse; }
    void SetDiffuseColor(const NiColor& k) { Edit(m_kDiffuse, k); }
    const NiColor& GetSpecularColor() const { return m_kSpecular; }
    void SetSpecularColor(const NiColor& k) { Edit(m_kSpecular, k); }
    const NiColor& GetEmittance() const { return m_kEmit; }
    void SetEmittance(const NiColor& k) { Edit(m_kEmit, k); }
    float GetAlpha() const { return m_fAlpha; }
    void SetAlpha(float f) { Edit(m_fAlpha, f); }

protected:
    NiObject* CreateClone() const override { return new NiMaterialProperty(*this); }

private:
    // A fresh material is mid grey in ambient and diffuse, adds no specular or emitted colour, and
    // is fully opaque at alpha 1.
    NiColor m_kAmbient{0.5f, 0.5f, 0.5f};
    NiColor m_kDiffuse{0.5f, 0.5f, 0.5f};
    NiColor m_kSpecular{0.0f, 0.0f, 0.0f};
    NiColor m_kEmit{0.0f, 0.0f, 0.0f};
    float m_fAlpha = 1.0f;
};
