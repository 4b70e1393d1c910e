#pragma once

#include "kynphysics/PhysicsMsgBase.h"

// Asks whether game objects draw their debug text into the visual debugger.
class PhysicsGetVisualDebugTextMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9032;
    PhysicsGetVisualDebugTextMsg() : PhysicsMsgBase(kID) {}

    bool enabled = false;
};
