#pragma once

#include "PhysicsTestWorld.h"

#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/components/physics/KYNControllablePhysComponent.h"

#include "gamemessages/GetMovementInputValues.h"

#include <functional>
#include <initializer_list>
#include <memory>

inline const GetMovementInputValues kGetMovementInputValues;

// The physics world of PhysicsTestWorld with the character physics rows of the kit's physics fixture: a
// character joins it with a probe that hears the given messages and, when asked to, answers the movement
// input (with the case's input, none by default) so that a client-made character is stepped.
class ControllablePhysWorld : public PhysicsTestWorld
{
protected:
    static constexpr KYNOBJID kPlayerCharacter = KYNGameObjInterface::kLocalIDPattern | 7;
    static constexpr KYNOBJID kServerCharacter = 1007;

    ControllablePhysWorld() { LoadGameData("physics.xml"); }

    KYNControllablePhysComponent& Character(KYNOBJID id, int32_t componentID = 1,
                                            const NiPoint3& position = NiPoint3(0.0f, 0.0f, 0.0f),
                                            std::initializer_list<const GameMessageBase*> heard = {},
                                            bool answersInput = true)
    {
        auto object = Make(id);
        TestComponent& probe = AddComponent(*object, "probe");
        if (answersInput)
        {
            probe.Listen(kGetMovementInputValues);
        }
        for (const GameMessageBase* prototype : heard)
        {
            probe.Listen(*prototype);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == GetMovementInputValues::kID)
            {
                auto& asked = static_cast<GetMovementInputValues&>(message);
                asked.fDeltaRotationYaw = input.fDeltaRotationYaw;
                asked.fDeltaRotationYawAbs = input.fDeltaRotationYawAbs;
                asked.fDeltaVelocityLeft = input.fDeltaVelocityLeft;
                asked.fDeltaVelocityForward = input.fDeltaVelocityForward;
                asked.bJump = input.bJump;
                asked.bEndJump = input.bEndJump;
                asked.bJetPack = input.bJetPack;
                asked.bHover = input.bHover;
                asked.bRolling = input.bRolling;
                asked.bUseSmoothedRotation = input.bUseSmoothedRotation;
                return true;
            }
            return onProbe ? onProbe(message) : true;
        };
        components[id] = &probe;
        auto owned = std::make_unique<KYNControllablePhysComponent>(componentID, position, 0.0f, 0.0f, 0.0f,
                                                                    1.0f, &table);
        KYNControllablePhysComponent& body = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&body);
        Enter(std::move(object));
        return body;
    }

    GetMovementInputValues input;
    // What the probe answers for the other messages it hears; unset: true with no change.
    std::function<bool(GameMessageBase&)> onProbe;
};
