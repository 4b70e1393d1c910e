#pragma once

#include "BenchInterfaces.h"

#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PhysicsGetWorldMsg.h"

#include "kyninterface/KYNInterfaceIds.h"

// The physics interface as far as the bodies ask it: the world.
class WorldInterface : public QuietInterface
{
public:
    WorldInterface() : QuietInterface(KYN_INTERFACE_PHYSICS) {}
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == PhysicsGetWorldMsg::kID)
        {
            static_cast<PhysicsGetWorldMsg*>(message)->world = world;
            return world != nullptr;
        }
        return false;
    }
    PeGameWorld* world = nullptr;
};
