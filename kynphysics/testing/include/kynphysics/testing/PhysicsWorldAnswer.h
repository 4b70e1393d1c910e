#pragma once

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynphysics/PhysicsGetWorldMsg.h"

// The physics interface as the physics file cache asks it, for tests: it answers the world request with the
// test's world (or none) and nothing else.
class PhysicsWorldAnswer : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != PhysicsGetWorldMsg::kID)
            return false;
        static_cast<PhysicsGetWorldMsg*>(message)->world = world;
        return true;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_PHYSICS; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    PeWorld* world = nullptr;
};
