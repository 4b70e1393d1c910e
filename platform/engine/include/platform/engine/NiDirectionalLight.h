#pragma once

#include "platform/engine/NiLight.h"

NiSmartPointer(NiDirectionalLight);

// Light from infinitely far along the light's world x axis.
class NiDirectionalLight : public NiLight
{
    NiDeclareRTTI(NiDirectionalLight, NiLight);

public:
    LightType GetLightType() const override { return DIRECTIONAL; }
    NiPoint3 GetWorldDirection() const { return m_kWorld.m_Rotate.GetCol(0); }

protected:
    NiObject* CreateClone() const override { return new NiDirectionalLight(*this); }
};
