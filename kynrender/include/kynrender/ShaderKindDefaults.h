#pragma once

#include "platform/engine/NiColorA.h"

#include <initializer_list>
#include <string>

class ShaderCommon;

// The default texture sets and per-object attribute defaults of the kinds that bring their own.
class ShaderKindDefaults
{
public:
    static void AddClearPlasticSet(ShaderCommon& kKind);
    static void AddGlowFlowSet(ShaderCommon& kKind);
    static void AddLavaSet(ShaderCommon& kKind);
    // Shared by the ocean and the river kind.
    static void AddOceanAndRiverSet(ShaderCommon& kKind);
    static void AddLakeSet(ShaderCommon& kKind);
    static void AddDiscoBallSet(ShaderCommon& kKind);
    static void AddThreeLightsSet(ShaderCommon& kKind);
    static void AddBrickWaterSet(ShaderCommon& kKind);

    // Each default is an engine extra-data object named after its attribute; the kind keeps a copy.
    static void AddColorAttribute(ShaderCommon& kKind, const std::string& kName, const NiColorA& kValue);
    static void AddFloatAttribute(ShaderCommon& kKind, const std::string& kName, float fValue);
    static void AddFloatsAttribute(ShaderCommon& kKind, const std::string& kName,
                                   std::initializer_list<float> kValues);
};
