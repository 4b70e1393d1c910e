#pragma once

#include "PhysicsFileTestWorld.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kynphysics/PeGroupFilter.h"
#include "kynphysics/PeUserData.h"
#include "kynphysics/testing/PhysicsWorldAnswer.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

// The game-object interface as the physics layer's messages reach it: each game message as
// "target <- Name{ fields }", in the order sent.
class GameMessageRecorder : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == KYNObjectExistsMsg::kID)
        {
            const KYNOBJID id = static_cast<KYNObjectExistsMsg&>(*message).objectID;
            existsAsked.push_back(id);
            return existing.count(id) != 0;
        }
        if (message->msgID != GameMsgWrapperBase::kMessageID)
            return false;
        const auto& wrapper = static_cast<const GameMsgWrapperBase&>(*message);
        std::u16string text;
        wrapper.GetGameMessage().toString(text);
        std::string narrow(text.begin(), text.end());
        sent.push_back(std::to_string(wrapper.targetID) + " <- " + narrow);
        return true;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_GAMEOBJ; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    std::vector<std::string> sent;
    // The objects the existence query answers true for, and the ids it was asked about.
    std::set<KYNOBJID> existing;
    std::vector<KYNOBJID> existsAsked;
};

// A stand-in world with fixed steps of 1/30 s, no gravity and the game's filter (or one that collides
// everything), answered to the world request, with game objects' bodies that own their records.
struct PhantomWorldFixture : ::testing::Test
{
    void SetUp() override
    {
        hkBaseSystem::init([](uint32_t, const char*) {});
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&config);
        GetKYNInterfaceTable().RegisterInterface(&objects);
        GetKYNInterfaceTable().RegisterInterface(&physics);
        world = std::make_unique<FileTestWorld>();
        physics.world = world.get();
        box = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f), 0.0f);
    }
    void TearDown() override
    {
        for (hkpRigidBody* body : bodies)
        {
            if (body->getWorld() != nullptr)
                body->getWorld()->removeEntity(body);
            delete reinterpret_cast<PeUserData*>(static_cast<uintptr_t>(body->getUserData()));
            body->removeReference();
        }
        box->removeReference();
        world.reset();
        GetKYNInterfaceTable().Reset();
        hkBaseSystem::quit();
    }
    // The game's own filter in place of the one that collides everything.
    void UseGroupFilter()
    {
        PeGroupFilter* filter = PeGroupFilter::CreateDefault();
        world->getWorld()->setCollisionFilter(filter);
        filter->removeReference();
    }
    // A fixed unit box of the object in the world (no owner: no record).
    hkpRigidBody* Body(KYNOBJID owner, uint32_t info, const hkVector4& at, int32_t kind = 0)
    {
        hkpRigidBodyCinfo cinfo;
        cinfo.m_shape = box;
        cinfo.m_position = at;
        cinfo.m_collisionFilterInfo = info;
        cinfo.m_motionType = hkpMotion::MOTION_FIXED;
        auto* body = new hkpRigidBody(cinfo);
        if (owner != 0)
            body->setUserData(reinterpret_cast<uintptr_t>(new PeUserData{kind, owner, 0}));
        world->getWorld()->addEntity(body);
        bodies.push_back(body);
        return body;
    }
    static std::string Phantom(KYNOBJID target, const char* name, KYNOBJID subject, int32_t type = 0,
                               int32_t index = 0)
    {
        return std::to_string(target) + " <- " + name + "{ objectID=" + std::to_string(subject) +
               "; phantomIndex=" + std::to_string(index) + "; phantomType=" + std::to_string(type) +
               "; senderID=" + std::to_string(subject) + ";  }";
    }

    PhysicsTestNeighbour config{KYN_INTERFACE_CONFIG};
    GameMessageRecorder objects;
    PhysicsWorldAnswer physics;
    std::unique_ptr<FileTestWorld> world;
    hkpBoxShape* box = nullptr;
    std::vector<hkpRigidBody*> bodies;
};
