/*
 * Stands in for a game object's body in tests: Startup routes thirteen message types to one
 * handler, which answers the getters from public members and writes the setters back into them. A
 * case can preset those members before the subject runs and read them afterwards. Messages that
 * are not getters also append a line to a shared list, which Count searches by prefix. The getters
 * leave no line, so the list shows what a subject did to the object and not what it asked.
 */
#pragma once

#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetPhysicsMotionState.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/StopFXEffect.h"
#include "kyngame/KYNComponent.h"
#include "platform/engine/NiNode.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

// An object's body as the components that move other objects see it: it answers position, rotation,
// velocity and scene node from its own values, takes what it is set to, and records, one short line each in
// order, every set, visibility change, effect, sound, motion state and collision group it is sent. Without a
// node (loaded = false) GetNode answers null, as for an object whose model has not loaded.
class MotionProbeComponent : public KYNComponent
{
public:
    explicit MotionProbeComponent(const NiPoint3& at = NiPoint3::ZERO) : position(at) {}

    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        // The prototypes are static, so they outlive this call and are shared by all probes in the
        // process.
        static const GetPosition getPosition;
        static const GetRotation getRotation;
        static const GetLinearVelocity getVelocity;
        static const GetNode getNode;
        static const SetPosition setPosition;
        static const SetRotation setRotation;
        static const SetLinearVelocity setVelocity;
        static const SetVisible setVisible;
        static const PlayFXEffect playEffect;
        static const StopFXEffect stopEffect;
        static const PlayKVAudioEmitter playSound;
        static const SetPhysicsMotionState motionState;
        static const SetCollisionGroup collisionGroup;
        // Each message type needs both an entry here and a case in Handle; with the case alone,
        // this registration would not bring the message in.
        for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
                 &getPosition, &getRotation, &getVelocity, &getNode, &setPosition, &setRotation, &setVelocity,
                 &setVisible, &playEffect, &stopEffect, &playSound, &motionState, &collisionGroup})
        {
            RegisterMessage(*prototype, &MotionProbeComponent::Handle);
        }
    }

    bool Handle(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetPosition::kID:
            static_cast<GetPosition&>(message).pos = position;
            // The position is filled in even when the answer is false, so a case can test a
            // subject that has to heed the result and not just the field.
            return answersPosition;
        case GetRotation::kID:
        {
            auto& get = static_cast<GetRotation&>(message);
            get.w = rotation.m_fW;
            get.x = rotation.m_fX;
            get.y = rotation.m_fY;
            get.z = rotation.m_fZ;
            return true;
        }
        case GetLinearVelocity::kID:
            static_cast<GetLinearVelocity&>(message).linVelocity = velocity;
            return true;
        case GetNode::kID:
            // The node is made on the first request and then kept, so repeated requests get the
            // same one. Clearing loaded later hides it without dropping it.
            if (loaded && node == nullptr)
            {
                node = new NiNode();
            }
            static_cast<GetNode&>(message).rnode = loaded ? node : nullptr;
            return true;
        case SetPosition::kID:
            position = static_cast<SetPosition&>(message).pos;
            // Only the kind of change is noted here; the value itself is read from the member,
            // which holds the last one set.
            heard.push_back("position");
            return true;
        case SetRotation::kID:
        {
            const auto& set = static_cast<SetRotation&>(message);
            // The constructor takes w first, in the same order as the message's fields are read
            // out above.
            rotation = NiQuaternion(set.w, set.x, set.y, set.z);
            heard.push_back("rotation");
            return true;
        }
        case SetLinearVelocity::kID:
            velocity = static_cast<SetLinearVelocity&>(message).linVelocity;
            heard.push_back("velocity");
            return true;
        case SetVisible::kID:
        {
            const auto& set = static_cast<SetVisible&>(message);
            visible = set.visible;
            char fade[32];
            // %g drops trailing zeros: a fade of 0.5 while showing gives "show 0.5", and a fade of
            // zero while hiding gives "hide 0".
            std::snprintf(fade, sizeof(fade), "%g", static_cast<double>(set.fadeTime));
            heard.push_back(std::string(set.visible ? "show" : "hide") + " " + fade);
            return true;
        }
        case PlayFXEffect::kID:
        {
            const auto& play = static_cast<PlayFXEffect&>(message);
            // The type is narrowed one character at a time, which keeps ASCII text intact. Type
            // "cast", id 12 and name "glow" give "effect cast 12 glow"; an empty name leaves no
            // trailing space.
            heard.push_back("effect " + std::string(play.effectType.begin(), play.effectType.end()) + " " +
                            std::to_string(play.effectID) + (play.name.empty() ? "" : " " + play.name));
            return true;
        }
        case StopFXEffect::kID:
            // Starting with "stop" keeps these lines out of a count of "effect".
            heard.push_back("stop effect " + static_cast<StopFXEffect&>(message).name);
            return true;
        case PlayKVAudioEmitter::kID:
            heard.push_back("sound " + static_cast<PlayKVAudioEmitter&>(message).m_KVAudioEventGUID);
            return true;
        case SetPhysicsMotionState::kID:
            heard.push_back("motion " +
                            std::to_string(static_cast<SetPhysicsMotionState&>(message).motionType));
            return true;
        case SetCollisionGroup::kID:
            heard.push_back("group " + std::to_string(static_cast<SetCollisionGroup&>(message).colGroup));
            return true;
        default:
            return false;
        }
    }

    // How many recorded lines start with the text.
    size_t Count(const std::string& prefix) const
    {
        size_t count = 0;
        for (const std::string& line : heard)
        {
            // Searching backwards from position 0 can match only at the start of the line. An
            // empty prefix counts every line, and "effect cast 1" also counts "effect cast 12".
            count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return count;
    }

    NiPoint3 position;
    NiQuaternion rotation = NiQuaternion::IDENTITY;
    NiPoint3 velocity = NiPoint3::ZERO;
    bool visible = true;
    bool loaded = true;
    bool answersPosition = true;
    NiPointer<NiNode> node;
    // Grows for the life of the probe; a case that looks at one step clears it or remembers its
    // size first.
    std::vector<std::string> heard;
};
