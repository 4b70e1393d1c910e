#pragma once

#include "GiverWorld.h"

#include "kyngame/components/physics/KYNControllablePhysComponent.h"
#include "kyngame/components/physics/PhysFrameStats.h"
#include "kynlevel/LevelCreatePathMsg.h"
#include "kynlevel/LevelPath.h"

#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/SetLootBuff.h"
#include "gamemessages/SetPosition.h"

#include <memory>
#include <string>
#include <vector>

// The stand-in physics world of the giver's kit with another player's character that walks past the object
// the local player talks with: the character's loot-buff capsule is the only phantom of it that a conduct
// cylinder can meet, every overlap message the world sends to an object is kept as one line, and the level
// makes the cinematic path the conversation asks for.
class ConductWalkerWorld : public GiverWorld
{
protected:
    static constexpr KYNOBJID kWalker = 40;

    ConductWalkerWorld()
    {
        level.Answer<LevelCreatePathMsg>(
            [this](LevelCreatePathMsg& create)
            {
                create.path = &path;
                return true;
            });
        iface.onGameMessage = [this](GameMsgWrapperBase& wrapper)
        {
            const GameMessageBase& message = wrapper.GetGameMessage();
            if (message.messageID == CollisionPhantom::kID)
            {
                overlaps.push_back("CollisionPhantom to " + std::to_string(wrapper.targetID) + " of " +
                                   std::to_string(static_cast<const CollisionPhantom&>(message).objectID));
            }
            else if (message.messageID == OffCollisionPhantom::kID)
            {
                overlaps.push_back("OffCollisionPhantom to " + std::to_string(wrapper.targetID) + " of " +
                                   std::to_string(static_cast<const OffCollisionPhantom&>(message).objectID));
            }
        };
    }

    // A visible character with its character physics at a place; its loot buff gives it the capsule. Its
    // fades go into the trace as "40:SetVisible <visible> <fade time>".
    KYNControllablePhysComponent& AddWalker(const NiPoint3& at)
    {
        auto object = Make(kWalker);
        object->SetIsCharacter(true);
        TestComponent& probe = AddComponent(*object, "walker");
        probe.Listen(kGiverGetVisible);
        probe.Listen(kGiverSetVisible);
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == GetVisible::kID)
            {
                static_cast<GetVisible&>(message).visible = true;
                return true;
            }
            const auto& set = static_cast<SetVisible&>(message);
            trace.push_back(std::to_string(kWalker) + ":SetVisible " + (set.visible ? "true " : "false ") +
                            Number(set.fadeTime));
            return true;
        };
        auto owned = std::make_unique<KYNControllablePhysComponent>(1, at, 0.0f, 0.0f, 0.0f, 1.0f, &table);
        KYNControllablePhysComponent& body = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&body);
        Enter(std::move(object));
        SetLootBuff buff;
        buff.fBuffPaddingRadius = 1.0f;
        body.iSendMessage(buff);
        walkerBody = &body;
        return body;
    }

    // The character goes there and stands, as the server tells this client of another player, so that the
    // frame's emulation holds it there rather than drawing it back to where the server last had it; the
    // frame moves its capsule with it.
    void WalkTo(const NiPoint3& at)
    {
        PhysFrameStats server;
        server.position = at;
        server.rotation = NiQuaternion::IDENTITY;
        walkerBody->ApplyServerState(server, 0.0f);
        GameMsgWrapper<SetPosition> move(kWalker);
        move.msg.pos = at;
        Send(move);
        RunFrame(1.0f / 60.0f);
    }

    LevelPath path;
    std::vector<std::string> overlaps;
    KYNControllablePhysComponent* walkerBody = nullptr;
};
