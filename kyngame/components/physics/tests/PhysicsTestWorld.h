#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/ScriptedPhysics.h"

#include "kyngame/components/physics/KYNBasePhysComponent.h"

#include "gamemessages/SetAngularVelocity.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetLocalSpaceState.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"

#include <algorithm>
#include <initializer_list>
#include <string>

inline const SetPosition kSetPosition;
inline const SetRotation kSetRotation;
inline const SetLinearVelocity kSetLinearVelocity;
inline const SetAngularVelocity kSetAngularVelocity;
inline const SetLocalSpaceState kSetLocalSpaceState;

// A physics component with no body of its own: it counts what the base asks of its body, so that the
// base's state, reconciliation and packets can be driven by hand.
class StandInPhysics : public KYNBasePhysComponent
{
public:
    StandInPhysics(const NiPoint3& position, KYNInterfaceTable* table)
        : KYNBasePhysComponent(1, position, 0.0f, 0.0f, 0.0f, 1.0f, true, table)
    {
    }
    void AddToPhysicsWorld() override { ++added; }
    void RemoveFromPhysicsWorld() override { ++removed; }

    using KYNBasePhysComponent::SetAngularVelocityValue;
    using KYNBasePhysComponent::SetCollidable;
    using KYNBasePhysComponent::SetLinearVelocityValue;
    using KYNBasePhysComponent::SetSupportedValue;

    int added = 0;
    int removed = 0;
};

// The game-object world with the physics interface's answers scripted (none until a case sets them) and
// objects that carry one physics component beside a probe that hears the given messages.
class PhysicsTestWorld : public GameObjWorldTest
{
protected:
    PhysicsTestWorld() { physicsAnswers.InstallOn(physics); }

    StandInPhysics& AddStandIn(KYNOBJID id, const NiPoint3& position,
                               std::initializer_list<const GameMessageBase*> heard = {})
    {
        auto object = Make(id);
        TestComponent& probe = AddComponent(*object, "probe");
        for (const GameMessageBase* prototype : heard)
            probe.Listen(*prototype);
        components[id] = &probe;
        auto owned = std::make_unique<StandInPhysics>(position, &table);
        StandInPhysics& body = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&body);
        Enter(std::move(object));
        return body;
    }

    // Every object leaves, so that a table of cases can use the same ids again.
    void RemoveStandIn(StandInPhysics&)
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        components.clear();
    }

    int Count(const std::string& what) const
    {
        return static_cast<int>(std::count(events.begin(), events.end(), "probe:" + what));
    }

    ScriptedPhysics physicsAnswers;
};
