/*
 * Holds the fog switch, depth and colour of a property; its setters hand the field and new value
 * to the inherited Edit instead of assigning directly.
 */
#pragma once

#include "platform/engine/NiColor.h"
#include "platform/engine/NiProperty.h"

NiSmartPointer(NiFogProperty);

// Linear distance fog towards a colour.
class NiFogProperty : public NiProperty
{
    NiDeclareRTTI(NiFogProperty, NiProperty);

public:
    int Type() const override { return FOG; }
    bool GetFog() const { return m_bFog; }
    void SetFog(bool b) { Edit(m_bFog, b); }
    float GetDepth() const { return m_fDepth; }
    void SetDepth(float f) { Edit(m_fDepth, f); }
    const NiColor& GetFogColor() const { return m_kColor; }
    void SetFogColor(const NiColor& k) { Edit(m_kColor, k); }

protected:
    NiObject* CreateClone() const override { return new NiFogProperty(*this); }

private:
    // A new property has fog off, with depth 1 and mid grey already set.
    bool m_bFog = false;
    float m_fDepth = 1.0f;
    NiColor m_kColor{0.5f, 0.5f, 0.5f};
};
