#pragma once

#include "kynphysics/PhysicsMsgBase.h"

// Switches the game objects' debug text in the visual debugger.
class PhysicsSetVisualDebugTextMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9033;
    PhysicsSetVisualDebugTextMsg() : PhysicsMsgBase(kID) {}

    bool enabled = false;
};
