#pragma once

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynphysics/PeWorld.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"

#include <functional>
#include <vector>

// The physics interface as a controller's probe rays reach it, for tests and benchmarks: each ray is kept and
// answered by the script when there is one (the ray's number from 0, and the message to fill), otherwise by
// the world as the physics interface answers it.
class PhysicsRayAnswer : public KYNMainInterface
{
public:
    struct Ray
    {
        NiPoint3 from;
        NiPoint3 to;
        uint32_t collisionInfo;
    };

    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == PhysicsGetWorldMsg::kID)
        {
            static_cast<PhysicsGetWorldMsg*>(message)->world = world;
            return true;
        }
        if (message->msgID != PhysicsRaycastMsg::kID)
            return false;
        auto& ray = static_cast<PhysicsRaycastMsg&>(*message);
        if (keepRays)
            rays.push_back({ray.from, ray.to, ray.collisionInfo});
        const int32_t number = count++;
        if (script)
            return script(number, ray);
        return world != nullptr &&
               world->Raycast(ray.to, ray.from, ray.hitPoint, ray.hitNormal, ray.hitFraction, ray.hitObject,
                              ray.hitCollisionInfo, ray.collisionInfo);
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_PHYSICS; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    PeWorld* world = nullptr;
    std::function<bool(int32_t, PhysicsRaycastMsg&)> script;
    bool keepRays = true;
    std::vector<Ray> rays;
    int32_t count = 0;
};
