#pragma once

#include "kynphysics/PhysicsMsgBase.h"

// Re-reads the gravity from the game data and applies it to world slot 0.
class PhysicsReloadWorldConfigMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9001;
    PhysicsReloadWorldConfigMsg() : PhysicsMsgBase(kID) {}
};
