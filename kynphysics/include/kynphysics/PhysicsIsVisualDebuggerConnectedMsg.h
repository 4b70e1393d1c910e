#pragma once

#include "kynphysics/PhysicsMsgBase.h"

// Asks whether a visual-debugger client was seen.
class PhysicsIsVisualDebuggerConnectedMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9030;
    PhysicsIsVisualDebuggerConnectedMsg() : PhysicsMsgBase(kID) {}

    bool connected = false;
};
