#pragma once

#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <string>
#include <vector>

// A named mark on a part of a brick in a model file: where and which way an object of its kind attaches.
struct ModelBrickAnnotation
{
    std::u16string name;
    // The object kind template of the name, -1 when the name is none of the kinds.
    int32_t kind = -1;
    NiPoint3 position = NiPoint3::ZERO;
    // Normalised when the file gives one.
    NiPoint3 direction = NiPoint3::ZERO;
};

// One part of a brick of a model file, in model space, as the build mode reads it.
struct ModelBrickRecord
{
    NiPoint3 position = NiPoint3::ZERO;
    NiQuaternion rotation = NiQuaternion::IDENTITY;
    int32_t reserved = 0;
    // The part's material numbers in order; the first is its main material.
    std::vector<int32_t> materials;
    int32_t designID = 0;
    std::vector<ModelBrickAnnotation> annotations;
};
