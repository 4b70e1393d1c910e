#pragma once

#include "platform/engine/NiLight.h"

NiSmartPointer(NiAmbientLight);

// Light without direction: only its ambient colour counts.
class NiAmbientLight : public NiLight
{
    NiDeclareRTTI(NiAmbientLight, NiLight);

public:
    LightType GetLightType() const override { return AMBIENT; }

protected:
    NiObject* CreateClone() const override { return new NiAmbientLight(*this); }
};
