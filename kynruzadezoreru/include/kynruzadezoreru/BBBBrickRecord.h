#pragma once

#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <vector>

// One brick of a model as the build mode reads it from a model file, in model space.
struct BBBBrickRecord
{
    NiPoint3 position;
    NiQuaternion rotation = NiQuaternion::IDENTITY;
    int32_t value = 0;
    // The first is the brick's main material.
    std::vector<int32_t> materials;
    int32_t designID = 0;
    std::vector<int32_t> secondList;
};
