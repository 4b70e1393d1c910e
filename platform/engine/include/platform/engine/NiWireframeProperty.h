/*
 * Carries a single wireframe switch, changed through the inherited Edit.
 */
#pragma once

#include "platform/engine/NiProperty.h"

NiSmartPointer(NiWireframeProperty);

// Draws the geometry below it as lines.
class NiWireframeProperty : public NiProperty
{
    NiDeclareRTTI(NiWireframeProperty, NiProperty);

public:
    int Type() const override { return WIREFRAME; }
    bool GetWireframe() const { return m_bWire; }
    void SetWireframe(bool b) { Edit(m_bWire, b); }

protected:
    NiObject* CreateClone() const override { return new NiWireframeProperty(*this); }

private:
    // Off at first, so attaching a new property doesn't turn on line drawing until
    // SetWireframe(true).
    bool m_bWire = false;
};
