#pragma once

#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <string>

// What the object report panels of components show: vectors and rotations as report values, the display names
// of collision groups and pick types, and the luminance of a colour.
std::u16string FormatVec3(const NiPoint3& v);
std::u16string FormatQuaternion(const NiQuaternion& q);
const char* GetCollisionGroupName(uint32_t group);
const char* GetPickTypeName(int32_t pickType);
float Luminance(float red, float green, float blue);
