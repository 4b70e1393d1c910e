#pragma once

#include "kynlevel/EnvironmentRange.h"
#include "platform/engine/NiColor.h"
#include "platform/engine/NiLight.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint3.h"

#include <string>

// One set of environment values: the environment manager keeps the values in force, the values a running
// transition goes to and the blended values showing meanwhile.
struct EnvironmentSettings
{
    NiColor ambient{0.1f, 0.1f, 0.1f};
    NiColor specular{1.0f, 1.0f, 1.0f};
    NiColor upperHemi{1.0f, 1.0f, 1.0f};
    NiPoint3 lightPosition{1.0f, 1.0f, 1.0f};
    // Only the values in force hold the sun.
    NiLightPtr sunLight;
    // Set by the sun and the scenes; a reset leaves it.
    NiColor lightColor;
    // The values in force hold the dome on show, the transition's target the dome fading in.
    NiNodePtr skyDome;
    std::string skyDomeName = "(invalid)";
    bool fogEnabled = true;
    NiColor fogColor{0.8f, 0.8f, 0.8f};
    EnvironmentRange rangeMin;
    EnvironmentRange rangeMax;
};
