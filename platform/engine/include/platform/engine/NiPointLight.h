#pragma once

#include "platform/engine/NiLight.h"

NiSmartPointer(NiPointLight);

// Light at the light's world position, attenuated by 1 / (c + l d + q d^2).
class NiPointLight : public NiLight
{
    NiDeclareRTTI(NiPointLight, NiLight);

public:
    LightType GetLightType() const override { return POINT; }

protected:
    NiObject* CreateClone() const override { return new NiPointLight(*this); }

private:
    float m_fConstant = 1.0f;
    float m_fLinear = 0.0f;
    float m_fQuadratic = 0.0f;
};
