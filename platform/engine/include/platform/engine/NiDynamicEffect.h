#pragma once

#include "platform/engine/NiAVObject.h"

NiSmartPointer(NiDynamicEffect);

// Scene object that changes the drawing of the nodes it is attached to (lights).
class NiDynamicEffect : public NiAVObject
{
    NiDeclareRTTI(NiDynamicEffect, NiAVObject);

public:
    bool GetSwitch() const { return m_bOn; }
    void OnVisible(NiCullingProcess&) override {}

private:
    bool m_bOn = true;
};
