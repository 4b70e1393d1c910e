/*
 * Stands in for a real character: a plain record of its state, and a component that answers the
 * game messages about it from that record. A test changes the record directly between steps, and
 * the next query sees the change. In the other direction, positions set and arrivals reported
 * through messages are written into the record for the test to check.
 */
#pragma once

#include "kyngame/KYNComponent.h"
#include "kyngame/KYNGameObject.h"

#include "gamemessages/Arrived.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotSpeed.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetScriptVarsPtr.h"
#include "gamemessages/HasCollided.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/SetPosition.h"
#include "kynutil/KynNameValue.h"
#include "platform/engine/NiPoint3.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a character in the path tests is: where it stands and faces (yaw about the vertical axis, 0 facing
// +z), how fast it turns, and what it was told.
struct PathBody
{
    NiPoint3 position;
    float yaw = 0.0f;
    // Radians per second: at 2 a step of 0.1 s turns 0.2.
    float rotSpeed = 2.0f;
    float radius = 0.5f;
    bool dead = false;
    uint32_t collisions = 0;
    // When false, the position query counts as unhandled, although pos is still filled in.
    bool answersPosition = true;
    std::optional<KynNameValue> scriptVars;
    // Each place set by message, in order; moves a test makes by writing position do not appear
    // here.
    std::vector<NiPoint3> snaps;
    std::vector<std::pair<std::u16string, uint32_t>> arrivals;
};

// Answers a character's queries from its body.
class TestBodyComponent : public KYNComponent
{
public:
    // Keeps a reference, so the body must outlive the component and stay at the same address.
    explicit TestBodyComponent(PathBody& body) : mBody(body) {}

    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        // A message needs both an entry here and a case in Handle: without the entry it is not
        // registered, and without the case it is answered with false.
        for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
                 &kPosition, &kRotation, &kRotSpeed, &kDead, &kBounds, &kSetPosition, &kCollided, &kArrived,
                 &kVars})
        {
            RegisterMessage(*prototype, &TestBodyComponent::Handle);
        }
    }

    bool Handle(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetPosition::kID:
            static_cast<GetPosition&>(message).pos = mBody.position;
            return mBody.answersPosition;
        case GetRotation::kID:
        {
            auto& rotation = static_cast<GetRotation&>(message);
            // A quaternion for a turn about y holds half the angle. For a yaw of 1.5708 both w and
            // y are 0.7071, which turns +z onto +x.
            rotation.w = std::cos(mBody.yaw / 2.0f);
            rotation.x = 0.0f;
            rotation.y = std::sin(mBody.yaw / 2.0f);
            rotation.z = 0.0f;
            return true;
        }
        case GetRotSpeed::kID:
            static_cast<GetRotSpeed&>(message).rotSpeed = mBody.rotSpeed;
            return true;
        case IsDead::kID:
            static_cast<IsDead&>(message).bDead = mBody.dead;
            return true;
        case GetBoundingInfo::kID:
            static_cast<GetBoundingInfo&>(message).radius = mBody.radius;
            return true;
        case SetPosition::kID:
            mBody.position = static_cast<SetPosition&>(message).pos;
            mBody.snaps.push_back(mBody.position);
            return true;
        case HasCollided::kID:
            static_cast<HasCollided&>(message).collisions = mBody.collisions;
            return true;
        case Arrived::kID:
        {
            auto& arrived = static_cast<Arrived&>(message);
            mBody.arrivals.emplace_back(arrived.pathType, arrived.wayPoint);
            return true;
        }
        case GetScriptVarsPtr::kID:
            // Points into the body itself, so it is valid only until the optional is reset or
            // filled anew.
            static_cast<GetScriptVarsPtr&>(message).varPtr = mBody.scriptVars ? &*mBody.scriptVars : nullptr;
            return true;
        default:
            return false;
        }
    }

private:
    // Default messages shared by all instances; Startup passes them to registration, and Handle
    // never touches them.
    static inline const GetPosition kPosition{};
    static inline const GetRotation kRotation{};
    static inline const GetRotSpeed kRotSpeed{};
    static inline const IsDead kDead{};
    static inline const GetBoundingInfo kBounds{};
    static inline const SetPosition kSetPosition{};
    static inline const HasCollided kCollided{};
    static inline const Arrived kArrived{};
    static inline const GetScriptVarsPtr kVars{};
    PathBody& mBody;
};
