#pragma once

#include "platform/engine/NiLight.h"

NiSmartPointer(NiPointLight);

// Light at the light's world position; the stand-in's drawing takes only its ambient colour (no diffuse term,
// so no attenuation either).
class NiPointLight : public NiLight
{
    NiDeclareRTTI(NiPointLight, NiLight);

public:
    LightType GetLightType() const override { return POINT; }

protected:
    NiObject* CreateClone() const override { return new NiPointLight(*this); }
};
