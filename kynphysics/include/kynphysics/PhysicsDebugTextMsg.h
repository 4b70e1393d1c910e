#pragma once

#include "kynphysics/PhysicsMsgBase.h"
#include "platform/engine/NiPoint3.h"
#include <string>

// Shows a text at a position in the visual debugger.
class PhysicsDebugTextMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9037;
    PhysicsDebugTextMsg() : PhysicsMsgBase(kID) {}

    int32_t red = 0;
    int32_t blue = 0;
    int32_t green = 0;
    int32_t alpha = 0;
    NiPoint3 position;
    std::string text;
};
