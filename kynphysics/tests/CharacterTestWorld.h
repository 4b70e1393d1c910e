#pragma once

#include "PhantomTestWorld.h"
#include "gamemessages/GetAppliedExternalForce.h"
#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/GetLocalSpaceState.h"
#include "gamemessages/MovementStateChanged.h"
#include "kyngame/KYNGameObject.h"
#include "kynphysics/PeCharacterBase.h"
#include "kynphysics/PeLadderListener.h"
#include "platform/physics/hkpBoxShape.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The game object a character belongs to, answering what the character asks of it directly: its platform
// (none unless set), the outside force and its own velocity; it keeps the state changes handed to it.
class CharacterOwner : public KYNGameObject
{
public:
    explicit CharacterOwner(KYNOBJID id) : KYNGameObject(id, KynNameValue(), 1, 0) {}

    // Each message id is recorded before it is looked at, so unanswered questions are counted too.
    // The result is 1 for an answered message and 0 otherwise; a platform or own velocity that is
    // not set therefore reads as no answer, while the force is answered even when it is zero.
    int32_t iSendMessage(GameMessageBase& message) override
    {
        asked.push_back(static_cast<uint32_t>(message.messageID));
        if (static_cast<uint32_t>(message.messageID) == GetLocalSpaceState::kID && platformVelocity)
        {
            auto& local = static_cast<GetLocalSpaceState&>(message);
            local.bLocalSpaceState = true;
            local.bLocalSpaceLinVel = *platformVelocity;
            return 1;
        }
        if (static_cast<uint32_t>(message.messageID) == GetAppliedExternalForce::kID)
        {
            static_cast<GetAppliedExternalForce&>(message).niForce = force;
            return 1;
        }
        if (static_cast<uint32_t>(message.messageID) == GetLinearVelocity::kID && ownVelocity)
        {
            static_cast<GetLinearVelocity&>(message).linVelocity = *ownVelocity;
            return 1;
        }
        if (static_cast<uint32_t>(message.messageID) == MovementStateChanged::kID)
        {
            const auto& changed = static_cast<const MovementStateChanged&>(message);
            handed.push_back({changed.iOldState, changed.iNewState});
            return 1;
        }
        return 0;
    }
    // Counts how often a message id arrived, whether or not it was answered.
    size_t Asked(uint32_t id) const
    {
        size_t count = 0;
        for (uint32_t got : asked)
            count += got == id ? 1 : 0;
        return count;
    }

    std::optional<NiPoint3> platformVelocity;
    std::optional<NiPoint3> ownVelocity;
    NiPoint3 force{0.0f, 0.0f, 0.0f};
    std::vector<uint32_t> asked;
    // State changes in order of arrival, as old state then new state.
    std::vector<std::pair<int32_t, int32_t>> handed;
};

// The phantom world under gravity (0, -50, 0) with a character of object 600: speed 10, jump 8, double jump
// 4, air speed 5, jump air speed 25, height 4.4, radius 1, maximum slope 60 degrees, collision info 0.
struct CharacterWorldFixture : PhantomWorldFixture
{
    static constexpr KYNOBJID kCharacter = 600;

    void SetUp() override
    {
        PhantomWorldFixture::SetUp();
        // Gravity can be set only after the base SetUp has created the world.
        world->getWorld()->setGravity(hkVector4(0, -50, 0));
        owner = std::make_unique<CharacterOwner>(kCharacter);
    }
    void TearDown() override
    {
        // The character goes first, while its world and owner still exist, and the world goes last
        // because the bodies must leave it before it is destroyed.
        character.reset();
        for (hkpRigidBody* body : shaped)
        {
            if (body->getWorld() != nullptr)
                body->getWorld()->removeEntity(body);
            // User data attached to one of these bodies is deleted here, so a test must allocate
            // it with new and not free it. A body without any holds 0, and deleting null does
            // nothing.
            delete reinterpret_cast<PeUserData*>(static_cast<uintptr_t>(body->getUserData()));
            body->removeReference();
        }
        owner.reset();
        PhantomWorldFixture::TearDown();
    }
    // A second call replaces the character, but the new one is constructed before the old one is
    // destroyed. A failed creation marks the test as failed without stopping it.
    PeCharacterBase& Make(int32_t kind = PeCharacterBase::kCapsule, const NiPoint3& at = NiPoint3(0, 0, 0))
    {
        character = std::make_unique<PeCharacterBase>(world.get(), 10.0f, 8.0f, 4.0f, 5.0f, 25.0f, 4.4f, 1.0f,
                                                      1.0471976f, kind, 0u, kCharacter);
        EXPECT_TRUE(character->createCharacter(kCharacter, at, true));
        return *character;
    }
    // A box of the half extents, turned about x by the angle, of the given motion.
    hkpRigidBody* Box(const hkVector4& at, const hkVector4& half, float angleX = 0.0f,
                      hkpMotion::MotionType motion = hkpMotion::MOTION_FIXED, float mass = 1.0f)
    {
        auto* shape = new hkpBoxShape(half, 0.0f);
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_position = at;
        // A quaternion takes half the angle: a turn of 60 degrees about x gives (0.5, 0, 0,
        // 0.866).
        info.m_rotation = hkQuaternion(std::sin(angleX * 0.5f), 0, 0, std::cos(angleX * 0.5f));
        info.m_motionType = motion;
        info.m_mass = mass;
        auto* body = new hkpRigidBody(info);
        // The body holds its own reference to the shape, so the creation reference is dropped
        // here. The body's creation reference is kept for TearDown to release.
        shape->removeReference();
        world->getWorld()->addEntity(body);
        shaped.push_back(body);
        return body;
    }
    hkpRigidBody* Floor(float top = 0.0f)
    {
        // The box is 1 unit thick, so its centre lies half a unit below the wanted top: a top of 0
        // spans -1 to 0.
        return Box(hkVector4(0, top - 0.5f, 0), hkVector4(50, 0.5f, 50));
    }
    // One physics step of the world, then the character's, with the wishes.
    void Step(float forward = 0.0f, float left = 0.0f, bool jump = false)
    {
        // World and character advance by the same sixtieth of a second, and the character gets its
        // timestep before it is stepped. Note the order of the wishes: stepCharacter takes left
        // before forward, the reverse of this method.
        world->getWorld()->stepDeltaTime(1.0f / 60.0f);
        character->setTimestep(1.0f / 60.0f);
        character->stepCharacter(owner.get(), 0.0f, 0.0f, left, forward, jump, false, 1.0f, false, false,
                                 false);
    }
    NiPoint3 Position() const
    {
        NiPoint3 p;
        character->getPosition(p);
        return p;
    }

    std::unique_ptr<CharacterOwner> owner;
    std::unique_ptr<PeCharacterBase> character;
    std::vector<hkpRigidBody*> shaped;
};
