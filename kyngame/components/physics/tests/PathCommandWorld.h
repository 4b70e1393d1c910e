/*
 * Lets path commands run without real physics or a real level. The constructor answers navigation
 * queries, rays and path lookups from fields that a case sets, and counts the queries and rays.
 * AddBody puts a character into the world with an entry in bodies, and Step runs a command, asks
 * it for its movement input and moves that entry.
 */
#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"

#include "PathTestBody.h"

#include "kyngame/components/physics/PathMovement.h"

#include "gamemessages/Arrived.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetMovementInputValues.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotSpeed.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetScriptVarsPtr.h"
#include "gamemessages/HasCollided.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/SetPosition.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynphysics/PhysicsQueryNavmeshMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A world of characters with bodies, a physics interface that answers navigation queries and rays as the
// case says, and a level interface that knows the case's paths.
class PathWorldTest : public GameObjWorldTest
{
protected:
    PathWorldTest()
    {
        physics.onMessage = [this](BaseMessage& message)
        {
            // Reset for each message, so an earlier yes does not carry over and messages not
            // handled below are refused.
            physics.answer = false;
            if (message.msgID == PhysicsQueryNavmeshMsg::kID)
            {
                auto& query = static_cast<PhysicsQueryNavmeshMsg&>(message);
                ++navmeshQueries;
                // The query is always answered; failure is told through the status, which a case
                // sets in navmeshStatus.
                query.status = navmeshStatus;
                query.path = navmeshPoints;
                lastNavmeshWidth = query.width;
                physics.answer = true;
            }
            else if (message.msgID == PhysicsRaycastMsg::kID)
            {
                auto& ray = static_cast<PhysicsRaycastMsg&>(message);
                ++rays;
                lastRayFilter = ray.collisionInfo;
                // With no rayHits function set, every ray misses. A hit reports object 99 whatever
                // was struck.
                ray.hitObject = rayHits && rayHits(ray.from, ray.to) ? 99 : 0;
                physics.answer = ray.hitObject != 0;
            }
        };
        level.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == LevelGetPathByNameMsg::kID)
            {
                auto& ask = static_cast<LevelGetPathByNameMsg&>(message);
                auto found = paths.find(ask.name);
                // The pointer leads into the paths map, so the entry must stay there while a
                // command uses it. An unknown name gives null.
                ask.path = found == paths.end() ? nullptr : &found->second;
            }
        };
    }

    // A character (or a target) in the world with its body.
    KYNGameObject* AddBody(KYNOBJID id, const NiPoint3& position, float yaw = 0.0f)
    {
        // Adding the same id again reuses this entry and overwrites its position and yaw.
        PathBody& body = bodies[id];
        body.position = position;
        body.yaw = yaw;
        auto object = Make(id);
        auto component = std::make_unique<TestBodyComponent>(body);
        TestBodyComponent* raw = component.get();
        object->AddComponent(std::move(component));
        object->StartComponent(raw);
        KYNGameObject* entered = Enter(std::move(object));
        objects[id] = entered;
        return entered;
    }

    KYNGameObject* Object(KYNOBJID id) { return objects.at(id); }

    // One step of a command and of the physics that moves its character: the yaw turns the body, the forward
    // speed moves it along its facing.
    int32_t Step(PathMovement& command, KYNOBJID id, float frameTime)
    {
        // Run comes first, as the input read afterwards is what this step decided.
        const int32_t result = command.Run(0, frameTime);
        GetMovementInputValues inputs;
        command.HandleMessage(inputs);
        PathBody& body = bodies[id];
        // The turn is added whole, not scaled by time, and before the move, so the body goes along
        // its new facing. Yaw 0 faces +z; forward speed 6 over 0.5 s moves it 3 units.
        body.yaw += inputs.fDeltaRotationYaw;
        body.position += NiPoint3(std::sin(body.yaw), 0.0f, std::cos(body.yaw)) *
                         (inputs.fDeltaVelocityForward * frameTime);
        lastYaw = inputs.fDeltaRotationYaw;
        lastForward = inputs.fDeltaVelocityForward;
        return result;
    }

    std::map<KYNOBJID, PathBody> bodies;
    // Plain pointers that own nothing; Object throws for an id that was not added.
    std::map<KYNOBJID, KYNGameObject*> objects;
    int32_t navmeshStatus = 3;
    std::vector<NiPoint3> navmeshPoints;
    int navmeshQueries = 0;
    float lastNavmeshWidth = 0.0f;
    std::function<bool(const NiPoint3&, const NiPoint3&)> rayHits;
    int rays = 0;
    uint32_t lastRayFilter = 0;
    std::map<std::u16string, LevelPath> paths;
    float lastYaw = 0.0f;
    float lastForward = 0.0f;
};
