#pragma once

#include "platform/engine/NiRefObject.h"

// View-range distances of the environment; a receiver applies only the values that are 0 or greater.
class EnvironmentRange : public NiRefObject
{
public:
    float fogNear = -1.0f;
    float fogFar = -1.0f;
    // The far plane lies at fog end + post fog solid + post fog fade.
    float postFogSolid = -1.0f;
    float postFogFade = -1.0f;
    float staticObjectCutoff = -1.0f;
    float dynamicObjectCutoff = -1.0f;
};
