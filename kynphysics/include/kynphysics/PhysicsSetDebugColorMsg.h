#pragma once

#include "kynphysics/PhysicsMsgBase.h"

// Colours one geometry in the visual debugger; each channel is clamped to 0..255.
class PhysicsSetDebugColorMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9036;
    PhysicsSetDebugColorMsg() : PhysicsMsgBase(kID) {}

    int32_t red = 0;
    int32_t blue = 0;
    int32_t green = 0;
    int32_t alpha = 0;
    uint32_t geometryId = 0;
};
