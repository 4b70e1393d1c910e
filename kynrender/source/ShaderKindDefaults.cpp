/*
 * Fills a shader kind with its default textures and default attributes. Each texture set is a
 * fixed list of AddTexture calls on the kind passed in, while the attribute methods wrap a value
 * in a named extra data object and pass it through one shared helper. The helper gives the kind a
 * clone and lets the first object go. No state is kept here between calls, so what has been added
 * lives in the kind alone.
 */
#include "kynrender/ShaderKindDefaults.h"

#include "kynrender/ShaderCommon.h"

#include "platform/engine/NiColorExtraData.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiFloatsExtraData.h"

#include <vector>

namespace
{
// These three values go in as the third argument of AddTexture; one texture may be added once per
// value.
constexpr int32_t kWorld = 1;
constexpr int32_t kFrontEndLights = 2;
constexpr int32_t kFrontEnd = 3;
constexpr const char* kReflection = "textures/env/default_reflection.dds";
constexpr const char* kReflection1 = "textures/env/default_reflection1.dds";
constexpr const char* kFrontEndReflection = "textures/env/frontend_reflection.dds";
constexpr const char* kWaterNormal = "textures/env/env_water_normal-small_test.dds";

// Takes a freshly made object with no other owner. The smart pointer holds it while its name is
// read and frees it on return, so callers never delete it.
void AddCopy(ShaderCommon& kKind, NiExtraData* pkMade)
{
    NiExtraDataPtr spMade = pkMade;
    // Clone returns the base object type, hence the cast below; spCopy keeps the clone alive
    // during the call.
    NiObjectPtr spCopy = spMade->Clone();
    kKind.AddDefaultAttribute(spMade->GetName(), NiDynamicCast<NiExtraData>(spCopy.data()));
}
} // namespace

void ShaderKindDefaults::AddClearPlasticSet(ShaderCommon& kKind)
{
    kKind.AddTexture(kReflection1, 1, kWorld, true, true);
    kKind.AddTexture(kReflection1, 1, kFrontEnd, true, true);
}

void ShaderKindDefaults::AddGlowFlowSet(ShaderCommon& kKind)
{
    kKind.AddTexture(kReflection, 1, kWorld, true, false);
}

void ShaderKindDefaults::AddLavaSet(ShaderCommon& kKind)
{
    kKind.AddTexture("textures/env/env_lava_diffuse_test.dds", 1, kWorld, false, false);
}

void ShaderKindDefaults::AddOceanAndRiverSet(ShaderCommon& kKind)
{
    // Differs from the lake set only in the last flag of this texture, true here and false there.
    kKind.AddTexture(kWaterNormal, 1, kWorld, false, true);
    kKind.AddTexture(kReflection1, 2, kWorld, true, false);
}

void ShaderKindDefaults::AddLakeSet(ShaderCommon& kKind)
{
    kKind.AddTexture(kWaterNormal, 1, kWorld, false, false);
    kKind.AddTexture(kReflection1, 2, kWorld, true, false);
}

void ShaderKindDefaults::AddDiscoBallSet(ShaderCommon& kKind)
{
    kKind.AddTexture("textures/rebuildtexture.bmp", 1, kWorld, false, false);
}

void ShaderKindDefaults::AddThreeLightsSet(ShaderCommon& kKind)
{
    kKind.AddTexture(kFrontEndReflection, 1, kFrontEndLights, true, false);
    kKind.AddTexture("textures/brik/bricks/toon_gradient.dds", 2, kFrontEndLights, false, false);
}

void ShaderKindDefaults::AddBrickWaterSet(ShaderCommon& kKind)
{
    kKind.AddTexture(kFrontEndReflection, 1, kFrontEnd, true, false);
    kKind.AddTexture(kReflection, 1, kWorld, true, false);
}

void ShaderKindDefaults::AddColorAttribute(ShaderCommon& kKind, const std::string& kName,
                                           const NiColorA& kValue)
{
    AddCopy(kKind, new NiColorExtraData(kValue, kName));
}

void ShaderKindDefaults::AddFloatAttribute(ShaderCommon& kKind, const std::string& kName, float fValue)
{
    AddCopy(kKind, new NiFloatExtraData(fValue, kName));
}

void ShaderKindDefaults::AddFloatsAttribute(ShaderCommon& kKind, const std::string& kName,
                                            std::initializer_list<float> kValues)
{
    // The count and the pointer come from the same array, so they agree: {0.5, 1, 2} gives a count
    // of 3.
    const std::vector<float> kArray(kValues);
    AddCopy(kKind, new NiFloatsExtraData(static_cast<unsigned int>(kArray.size()), kArray.data(), kName));
}
