/*
 * Builds a small world in which a platform component can be run without a real physics body, level
 * or server. MakePlatform puts a recording body and the platform on one object; the platform's
 * messages change the body's transform, and Step carries the body along before the platform reads
 * it again. Level and physics questions are answered by handlers set in the fixture's constructor,
 * and messages bound for the server are noted by id. A case adds its paths first, then makes the
 * platform, then constructs, readies and resynchronises it, for which StartMoving is the short
 * way.
 */
#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyngame/components/physics/KYNPlatformComponent.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynphysics/KYNPhysicsInterface.h"
#include "kynphysics/PhysicsGetAngularVelocityMsg.h"
#include "kynphysics/PhysicsSlerpMsg.h"

#include "gamemessages/AllowLocalSpaceUpdate.h"
#include "gamemessages/Arrived.h"
#include "gamemessages/ArrivedAtDesiredWaypoint.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/Departed.h"
#include "gamemessages/GetAngularVelocity.h"
#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/PlatformAtLastWaypoint.h"
#include "gamemessages/PlatformResync.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/RequestPlatformResync.h"
#include "gamemessages/SetAngularVelocity.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetPhysicsMotionState.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/StopKVAudioEmitter.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The platform object's body as its physics component would be: it answers the transform queries, takes the
// transform messages and moves by its velocity when the case steps it; it notes the platform's notices.
class PlatformBody : public KYNComponent
{
public:
    // AllowLocalSpaceUpdate has one listener per object: the boundary's when the object has one.
    explicit PlatformBody(bool hearsJumps = true) : mHearsJumps(hearsJumps) {}

    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        // RegisterMessage takes a prototype object of each message; being static, these are built
        // once and outlive the bodies registered with them.
        static const ::GetPosition getPosition;
        static const ::GetRotation getRotation;
        static const GetAngularVelocity getAngular;
        static const SetPosition setPosition;
        static const SetRotation setRotation;
        static const SetLinearVelocity setLinear;
        static const SetAngularVelocity setAngular;
        static const SetPhysicsMotionState motion;
        static const RequestPlatformResync resync;
        static const PlatformAtLastWaypoint last;
        static const ArrivedAtDesiredWaypoint desired;
        static const Arrived arrived;
        static const Departed departed;
        static const PlayKVAudioEmitter play;
        static const StopKVAudioEmitter stop;
        static const AllowLocalSpaceUpdate allow;
        static const GetLinearVelocity getLinear;
        for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
                 &getPosition, &getRotation, &getAngular, &setPosition, &setRotation, &setLinear, &setAngular,
                 &motion, &resync, &last, &desired, &arrived, &departed, &play, &stop, &getLinear})
        {
            RegisterMessage(*prototype, &PlatformBody::Handle);
        }
        // Kept out of the list above because of the single listener. A body made with false leaves
        // the message to the other component, and its count for that id stays 0.
        if (mHearsJumps)
        {
            RegisterMessage(allow, &PlatformBody::Handle);
        }
    }

    // One handler serves the whole list. Queries are answered from the fields and setters write
    // the same fields, so what the platform sets is what it reads back later.
    bool Handle(GameMessageBase& message)
    {
        // Counted before the switch, so queries count as well as commands, including ids that have
        // no case of their own.
        ++counts[message.messageID];
        switch (message.messageID)
        {
        case ::GetPosition::kID:
            static_cast<::GetPosition&>(message).pos = position;
            return true;
        case ::GetRotation::kID:
        {
            auto& turn = static_cast<::GetRotation&>(message);
            turn.w = rotation.m_fW;
            turn.x = rotation.m_fX;
            turn.y = rotation.m_fY;
            turn.z = rotation.m_fZ;
            return true;
        }
        case GetLinearVelocity::kID:
            static_cast<GetLinearVelocity&>(message).linVelocity = velocity;
            return true;
        case GetAngularVelocity::kID:
            static_cast<GetAngularVelocity&>(message).angVelocity = angular;
            return true;
        case SetPosition::kID:
            position = static_cast<SetPosition&>(message).pos;
            return true;
        case SetRotation::kID:
        {
            const auto& turn = static_cast<SetRotation&>(message);
            // The message names its parts, while the constructor takes them by place, with w
            // first.
            rotation = NiQuaternion(turn.w, turn.x, turn.y, turn.z);
            return true;
        }
        case SetLinearVelocity::kID:
            velocity = static_cast<SetLinearVelocity&>(message).linVelocity;
            return true;
        case SetAngularVelocity::kID:
            angular = static_cast<SetAngularVelocity&>(message).angVelocity;
            return true;
        case SetPhysicsMotionState::kID:
            motionType = static_cast<SetPhysicsMotionState&>(message).motionType;
            return true;
        case Arrived::kID:
            // Notices of different kinds share one list, so a case can compare their order as well
            // as their content, for example "arrived 1" followed by "departed 1".
            notices.push_back("arrived " + std::to_string(static_cast<Arrived&>(message).wayPoint));
            return true;
        case Departed::kID:
            notices.push_back("departed " + std::to_string(static_cast<Departed&>(message).wayPoint));
            return true;
        case PlatformAtLastWaypoint::kID:
            notices.push_back("last");
            return true;
        case ArrivedAtDesiredWaypoint::kID:
            notices.push_back("desired " +
                              std::to_string(static_cast<ArrivedAtDesiredWaypoint&>(message).iPathIndex));
            return true;
        case PlayKVAudioEmitter::kID:
            sounds.push_back("play " + static_cast<PlayKVAudioEmitter&>(message).m_KVAudioMetaEventName);
            return true;
        case StopKVAudioEmitter::kID:
            sounds.push_back("stop " + static_cast<StopKVAudioEmitter&>(message).m_KVAudioMetaEventName);
            return true;
        default:
            // AllowLocalSpaceUpdate ends here: it changes no field and leaves only its count, by
            // which cases recognise a jump.
            return true;
        }
    }

    int Count(int32_t id) const
    {
        // Looked up with find because operator[] would insert an entry and could not be used in a
        // const method. An id that was not received gives 0.
        const auto found = counts.find(id);
        return found == counts.end() ? 0 : found->second;
    }

    NiPoint3 position;
    NiQuaternion rotation = NiQuaternion::IDENTITY;
    NiPoint3 velocity;
    NiPoint3 angular;
    // Stays -1 until a SetPhysicsMotionState arrives.
    int32_t motionType = -1;
    // Grows from the start-up messages onward; cases clear it just before the action they want to
    // measure.
    std::map<int32_t, int> counts;
    std::vector<std::string> notices;
    std::vector<std::string> sounds;

private:
    bool mHearsJumps;
};

// A world whose level knows the case's paths and whose physics answers the rotation questions as the kit
// does; the platform object carries the body above and the platform.
class PlatformWorldTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kPlatformID = 700;

    PlatformWorldTest()
    {
        // The timers' clock starts with their first run.
        AdvanceTimers(0.0f);
        // Game messages reach the network inside a wrapper message; only the id of the inner one
        // is kept, in sending order.
        network.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == NetworkSendGameMessageMsg::kID)
            {
                toServer.push_back(static_cast<NetworkSendGameMessageMsg&>(message).message->messageID);
            }
        };
        level.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == LevelGetPathByNameMsg::kID)
            {
                auto& ask = static_cast<LevelGetPathByNameMsg&>(message);
                const auto found = paths.find(ask.name);
                // The platform gets a pointer into the map. Adding other names does not move a
                // map's entries, but clearing the map destroys them, so objects have to be deleted
                // first. An unknown name gives null.
                ask.path = found == paths.end() ? nullptr : &found->second;
            }
        };
        level.answer = true;
        // Both rotation questions go to the static functions of the physics interface, so the
        // expected turns in the cases test its real arithmetic and not a made-up answer.
        physics.Answer<PhysicsGetAngularVelocityMsg>(
            [](PhysicsGetAngularVelocityMsg& ask)
            {
                ask.angularVelocity = KYNPhysicsInterface::AngularVelocity(ask.from, ask.to, ask.time);
                return true;
            });
        physics.Answer<PhysicsSlerpMsg>(
            [](PhysicsSlerpMsg& ask)
            {
                ask.result = KYNPhysicsInterface::KitSlerp(ask.from, ask.to, ask.t);
                return true;
            });
    }

    // A path of waypoints 10 apart along x (speed 5, no wait unless a case sets one).
    LevelPath& AddPath(const std::u16string& name, uint32_t behavior, uint32_t count, float spacing = 10.0f)
    {
        // Creates the path on first use and extends it afterwards: a second call with the same
        // name adds its waypoints behind the old ones.
        LevelPath& path = paths[name];
        path.SetName(name);
        path.SetBehavior(behavior);
        for (uint32_t i = 0; i < count; ++i)
        {
            // Four waypoints at the default spacing stand at x = 0, 10, 20 and 30, and at speed 5
            // each segment takes 2 s.
            path.AddWaypoint(NiPoint3(spacing * static_cast<float>(i), 0.0f, 0.0f)).SetSpeed(5.0f);
        }
        return path;
    }

    KYNPlatformComponent& MakePlatform(const std::u16string& pathName, uint32_t start = 0,
                                       const KynNameValue& config = KynNameValue())
    {
        // The order matters. The body is added and started first so that it can answer and count
        // what the platform sends from its own start on, and the configuration is loaded before
        // the platform starts.
        auto object = Make(kPlatformID);
        auto ownedBody = std::make_unique<PlatformBody>();
        // The object owns both components. The raw pointers kept in the fixture are valid only
        // until the objects are deleted.
        body = ownedBody.get();
        object->AddComponent(std::move(ownedBody));
        object->StartComponent(body);
        auto ownedPlatform = std::make_unique<KYNPlatformComponent>(1, pathName, start, &table);
        platform = ownedPlatform.get();
        platform->LoadConfigData(config);
        object->AddComponent(std::move(ownedPlatform));
        object->StartComponent(platform);
        Enter(std::move(object));
        return *platform;
    }

    // The construction record without blocks, the body's readiness and the server's first state.
    void Construct()
    {
        // Two 0 bits: neither a path block nor a state block, so the path name and start index
        // given to the constructor stay in force.
        BitStream empty;
        empty.Write(false);
        empty.Write(false);
        platform->Unserialize(empty, true);
    }
    void PhysicsReady(bool phantom = false)
    {
        PhysicsComponentReady ready;
        ready.bPhantomPhysics = phantom;
        // Sent through the owner, as a real physics component on the same object would reach the
        // platform.
        platform->GetOwner()->iSendMessage(ready);
    }
    void Resync(int32_t index = 0, float percent = 0.0f, bool reversed = false)
    {
        // The values go through unchecked, so cases can pass an index beyond the path or a percent
        // that is no number.
        PlatformResync resync;
        resync.pathIndex = index;
        resync.percentBetweenPoints = percent;
        resync.bReversed = reversed;
        platform->GetOwner()->iSendMessage(resync);
    }
    // Constructed, ready and resynchronised, and the cool-down of that resynchronisation over.
    void StartMoving(int32_t index = 0)
    {
        // Readiness makes the platform ask the server, and the resynchronisation is the answer, so
        // the calls keep that order. The final 5.1 s outlast the five-second cool-down. The
        // request stays in toServer, and cases that count requests clear the list afterwards.
        Construct();
        PhysicsReady();
        Resync(index);
        AdvanceTimers(5.1f);
    }

    // One frame: the body moves by its velocity, then the platform runs.
    void Step(float seconds)
    {
        // Since the body moves first, a velocity set during this Run takes effect only in the next
        // step: at speed 5, a step of 0.1 s adds 0.5. The angular velocity does not turn the body
        // here, and the timers do not advance.
        body->position += body->velocity * seconds;
        platform->Run(0, seconds);
    }
    // Ten steps of 0.1 s are not the same as one of 1 s, because a single long frame makes the
    // platform predict.
    void Steps(int count, float seconds)
    {
        for (int i = 0; i < count; ++i)
        {
            Step(seconds);
        }
    }

    // How many resynchronisation requests went to the server.
    int ResyncRequests() const
    {
        return static_cast<int>(std::count(toServer.begin(), toServer.end(), RequestPlatformResync::kID));
    }

    // Owns the level's paths, which a platform refers to by address while it lives.
    std::map<std::u16string, LevelPath> paths;
    std::vector<int32_t> toServer;
    PlatformBody* body = nullptr;
    KYNPlatformComponent* platform = nullptr;
};
