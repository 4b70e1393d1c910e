#pragma once

#include "PhantomTestWorld.h"
#include "kynphysics/PeContactCollector.h"
#include "kynphysics/PeContactReporter.h"
#include "platform/physics/hkpCapsuleShape.h"
#include "platform/physics/hkpCharacterProxy.h"
#include "platform/physics/hkpShapePhantom.h"

// A controller that collides with everything not marked one-sided, as the walking character does.
class TestContactReporter : public PeContactReporter
{
public:
    explicit TestContactReporter(KYNOBJID owner) : PeContactReporter(owner) {}
    bool ShouldCollideWith(uint32_t collisionInfo, KYNOBJID) override
    {
        return (collisionInfo & 0x40000000u) == 0;
    }
};

// The phantom world with a character proxy: a capsule of radius 0.5 from its origin up 1 unit, at the
// character's values (keep distance 0.05, two cast iterations), owned by object 500.
struct CharacterProxyFixture : PhantomWorldFixture
{
    static constexpr KYNOBJID kCharacter = 500;
    static constexpr uint32_t kMarked = 0x40000000u;

    void SetUp() override
    {
        PhantomWorldFixture::SetUp();
        auto* capsule = new hkpCapsuleShape(hkVector4(0, 1, 0), hkVector4(0, 0, 0), 0.5f);
        phantom = new hkpSimpleShapePhantom(capsule, hkTransform(), 0);
        capsule->removeReference();
        world->getWorld()->addPhantom(phantom);
        hkpCharacterProxyCinfo info;
        info.m_shapePhantom = phantom;
        info.m_maxCastIterations = 2;
        info.m_characterMass = 100.0f;
        info.m_characterStrength = 150.0f;
        info.m_maxSlope = 1.0471976f;
        proxy = new hkpCharacterProxy(info);
    }
    void TearDown() override
    {
        proxy->removeReference();
        world->getWorld()->removePhantom(phantom);
        phantom->removeReference();
        reporter.reset();
        PhantomWorldFixture::TearDown();
    }
    // A body that exists as a game object (its messages are sent).
    hkpRigidBody* Touchable(KYNOBJID owner, uint32_t info, const hkVector4& at)
    {
        objects.existing.insert(owner);
        return Body(owner, info, at);
    }

    hkpSimpleShapePhantom* phantom = nullptr;
    hkpCharacterProxy* proxy = nullptr;
    std::unique_ptr<TestContactReporter> reporter = std::make_unique<TestContactReporter>(kCharacter);
};
