/*
 * Checks a cache, keyed by file name, that turns physics files into rigid bodies, physics systems
 * and characters. All three loaders share the cache and reach the world through a registered
 * interface, so a test can take the world away by clearing one pointer. A load finds its file by
 * name first and needs the buffer just when the name is not cached; a size of -1 asks for a
 * primitive built from the request instead. The cache outlives each object and each test, so the
 * fixture empties it on teardown. Since many failures give a null result, the captured log tells
 * them apart.
 */
#include "kynphysics/PeRigidBodyCache.h"
#include "PhysicsFileTestWorld.h"
#include "kynphysics/PeCharacterBase.h"
#include "kynphysics/PePhysicsSystemBase.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/testing/PhysicsWorldAnswer.h"
#include "kynresmgr2/ResMgrMsg11005.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/physics/hkPackfileData.h"

#include <gtest/gtest.h>

namespace
{
// Holds two files in memory, one with a single system of two boxes and one with that system plus a
// second of one box, and a request that the tests adjust before loading.
struct CacheFixture : PhysicsFileFixture
{
    void SetUp() override
    {
        PhysicsFileFixture::SetUp();
        // The loaders take no world argument; they ask this interface for it.
        GetKYNInterfaceTable().RegisterInterface(&physics);
        physics.world = &world;
        hkpPhysicsSystem* one = Boxes({hkVector4(0, 0, 0), hkVector4(2, 0, 0)});
        hkpPhysicsSystem* other = Boxes({hkVector4(0, 4, 0)});
        oneSystem = File({one});
        twoSystems = File({one, other});
        // The first system is written into both files, so it can be released only after the second
        // file is made.
        one->removeReference();
        other->removeReference();
        request.positionY = 3.0f;
        request.isStatic = 1;
        request.flag = 1;
        request.friction = 0.7f;
        // Messages left from earlier tests would otherwise satisfy Logged.
        KynLogCapture::Get().Clear();
    }
    void TearDown() override
    {
        // Several tests use the same file names. An entry left behind would serve the next test
        // from the cache and upset its counts.
        PeRigidBodyCache::ReleaseAllCachedHKX();
        PhysicsFileFixture::TearDown();
    }
    bool Logged(const std::u16string& text) const { return KynLogCapture::Get().Contains(text, 3); }
    int32_t Size(const std::vector<uint8_t>& bytes) const { return static_cast<int32_t>(bytes.size()); }

    FileTestWorld world;
    // Holds a plain pointer to the world declared above it, which is destroyed after it.
    PhysicsWorldAnswer physics;
    std::vector<uint8_t> oneSystem;
    std::vector<uint8_t> twoSystems;
    ResMgrMsg11005 request;
};
} // namespace

TEST_F(CacheFixture, AFileIsReadOnceAndServesLaterObjectsFromTheCache)
{
    std::unique_ptr<PeRigidBodyBase> first = PeRigidBodyCache::LoadRigidBodyHKX(
        7, "physics/crate.hkx", oneSystem.data(), Size(oneSystem), request);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsAssetLoaded());
    EXPECT_TRUE(first->IsInWorld());
    // Motion type, friction and position come from the request and not from the file: isStatic
    // gives 5, and the position is the request's y of 3.
    EXPECT_EQ(first->GetMotionType(), 5);
    EXPECT_EQ(first->GetUserData().objectID, 7);
    EXPECT_FLOAT_EQ(first->GetBody()->getFriction(), 0.7f);
    EXPECT_EQ(first->GetPosition(), NiPoint3(0, 3, 0));
    EXPECT_TRUE(PeRigidBodyCache::IsCached("physics/crate.hkx"));
    // No buffer at all: the cached file is used without it.
    std::unique_ptr<PeRigidBodyBase> second =
        PeRigidBodyCache::LoadRigidBodyHKX(8, "physics/crate.hkx", nullptr, 0, request);
    ASSERT_NE(second, nullptr);
    // Both objects hold the same loaded file, not two parsed copies.
    EXPECT_EQ(second->GetLoadedData(), first->GetLoadedData());
    EXPECT_EQ(world.getWorld()->getNumEntities(), 2);
    // The names are compared byte by byte.
    EXPECT_EQ(PeRigidBodyCache::LoadRigidBodyHKX(9, "physics/Crate.hkx", nullptr, 0, request), nullptr);
    EXPECT_TRUE(Logged(u"Missing HKX File (physics/Crate.hkx)"));
    // The failed lookup of the other spelling left no entry.
    EXPECT_EQ(PeRigidBodyCache::GetCachedCount(), 1u);
}

TEST_F(CacheFixture, TwoSystemsAreNoBodyButAPhysicsSystemAndTheCachedFileIsCheckedAgain)
{
    // On a first load a refused file gives no object and is not cached, which is why the next load
    // has to pass the bytes again.
    EXPECT_EQ(PeRigidBodyCache::LoadRigidBodyHKX(1, "two.hkx", twoSystems.data(), Size(twoSystems), request),
              nullptr);
    EXPECT_TRUE(Logged(u"Failed To createInstance of HKX File (two.hkx)"));
    EXPECT_FALSE(PeRigidBodyCache::IsCached("two.hkx"));

    std::unique_ptr<PePhysicsSystemBase> system =
        PeRigidBodyCache::LoadPhysicsSystemHKX(1, "two.hkx", twoSystems.data(), Size(twoSystems), request);
    ASSERT_NE(system, nullptr);
    // The two boxes of the first system; all bodies of the file would be 3.
    EXPECT_EQ(system->GetSystem()->getRigidBodies().size(), 2u);
    EXPECT_TRUE(system->IsInWorld());
    EXPECT_TRUE(PeRigidBodyCache::IsCached("two.hkx"));

    // Asked for again as a body, the cached file makes none; the owner still gets its object, so its load
    // completes, and the failure is logged.
    KynLogCapture::Get().Clear();
    // The log was cleared because the first attempt wrote the same message, so a match now must
    // come from this load.
    std::unique_ptr<PeRigidBodyBase> body =
        PeRigidBodyCache::LoadRigidBodyHKX(2, "two.hkx", nullptr, 0, request);
    ASSERT_NE(body, nullptr);
    // A result that is not null can therefore still have no body, and a caller has to check
    // GetBody before using it.
    EXPECT_EQ(body->GetBody(), nullptr);
    EXPECT_TRUE(Logged(u"Failed To createInstance of HKX File (two.hkx)"));
    // These are the two bodies of the physics system; the bodiless object adds none.
    EXPECT_EQ(world.getWorld()->getNumEntities(), 2);
    EXPECT_TRUE(PeRigidBodyCache::IsCached("two.hkx"));
}

// A one-system file without shapes is still the body's file: cached, and its owner's load completes.
TEST_F(CacheFixture, AFileWithoutShapesIsCachedAndGivesABodilessObject)
{
    hkpPhysicsSystem* shapeless = Boxes({hkVector4(0, 0, 0)}, false);
    const std::vector<uint8_t> file = File({shapeless});
    shapeless->removeReference();
    // The first round reads the bytes and caches the file, the second passes null and must be
    // served from the cache. The cast gives both list entries one type, which the loop needs to
    // deduce it.
    for (const uint8_t* buffer : {file.data(), static_cast<const uint8_t*>(nullptr)})
    {
        // Cleared in each round, so the cached load has to log its message itself.
        KynLogCapture::Get().Clear();
        std::unique_ptr<PeRigidBodyBase> body =
            PeRigidBodyCache::LoadRigidBodyHKX(4, "bare.hkx", buffer, Size(file), request);
        ASSERT_NE(body, nullptr) << (buffer == nullptr ? "cached" : "from the file");
        EXPECT_EQ(body->GetBody(), nullptr);
        EXPECT_TRUE(
            Logged(u"HKX File (bare.hkx) has no shape for a rigid body; its object is loaded without one"));
        EXPECT_TRUE(PeRigidBodyCache::IsCached("bare.hkx"));
    }
    EXPECT_EQ(world.getWorld()->getNumEntities(), 0);
}

TEST_F(CacheFixture, WithoutAFileThePrimitiveIsBuiltAndNothingCached)
{
    request.radius = 0.5f;
    request.height = 2.0f;
    request.radius2 = 0.25f;
    // Shape numbers mean the same as in the wrapper's shape kind call: 2 is a cylinder and 3 a
    // sphere.
    request.shapeType = 2;
    // The size of -1 decides, not the buffer: valid bytes are passed here and still ignored.
    std::unique_ptr<PeRigidBodyBase> body =
        PeRigidBodyCache::LoadRigidBodyHKX(3, "physics/none.hkx", oneSystem.data(), -1, request);
    ASSERT_NE(body, nullptr);
    // The body exists, but this flag tells the owner that it is a primitive and did not come from
    // a file.
    EXPECT_FALSE(body->IsAssetLoaded());
    EXPECT_EQ(body->GetBody()->getShape()->getType(), hkpShapeType::CYLINDER);
    EXPECT_EQ(PeRigidBodyCache::GetCachedCount(), 0u);

    request.shapeType = 3;
    std::unique_ptr<PePhysicsSystemBase> system =
        PeRigidBodyCache::LoadPhysicsSystemHKX(3, "physics/none.hkx", nullptr, -1, request);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetSystem()->getRigidBodies()[0]->getShape()->getType(), hkpShapeType::SPHERE);
    EXPECT_EQ(system->GetSystem()->getRigidBodies()[0]->getMotionType(), hkpMotion::MOTION_KEYFRAMED);
    EXPECT_EQ(PeRigidBodyCache::GetCachedCount(), 0u);
}

TEST_F(CacheFixture, FailuresLeaveTheCacheAsItWas)
{
    const std::string garbage = "not a physics file";
    struct Case
    {
        const char* name;
        const uint8_t* buffer;
        int32_t size;
        const char16_t* text;
    };
    // The message depends on the pointer and not on the size: null with size 100 is a missing
    // file, while a real buffer with size 0 counts as a file that could not be turned into an
    // object.
    const Case cases[] = {
        {"a.hkx", nullptr, 100, u"Missing HKX File (a.hkx)"},
        {"b.hkx", reinterpret_cast<const uint8_t*>(garbage.data()), static_cast<int32_t>(garbage.size()),
         u"Failed To createInstance of HKX File (b.hkx)"},
        {"c.hkx", oneSystem.data(), 0, u"Failed To createInstance of HKX File (c.hkx)"},
    };
    for (const Case& c : cases)
    {
        KynLogCapture::Get().Clear();
        EXPECT_EQ(PeRigidBodyCache::LoadRigidBodyHKX(1, c.name, c.buffer, c.size, request), nullptr)
            << c.name;
        EXPECT_TRUE(Logged(c.text)) << c.name;
        EXPECT_EQ(PeRigidBodyCache::LoadPhysicsSystemHKX(1, c.name, c.buffer, c.size, request), nullptr)
            << c.name;
    }
    EXPECT_EQ(PeRigidBodyCache::GetCachedCount(), 0u);
    EXPECT_EQ(world.getWorld()->getNumEntities(), 0);
}

TEST_F(CacheFixture, NoWorldRefusesEveryEntryPointEvenForCachedNames)
{
    // The returned object is destroyed at the end of this statement, so what remains is the cached
    // file.
    ASSERT_NE(PeRigidBodyCache::LoadRigidBodyHKX(1, "crate.hkx", oneSystem.data(), Size(oneSystem), request),
              nullptr);
    // The world is checked before the cache, so even a cached name is refused, and so is a load
    // with size -1.
    physics.world = nullptr;
    EXPECT_EQ(PeRigidBodyCache::LoadRigidBodyHKX(1, "crate.hkx", nullptr, 0, request), nullptr);
    EXPECT_TRUE(Logged(u"Could not get PeWorld or Havok World for LoadRigidBodyHKX File (crate.hkx)"));
    EXPECT_EQ(PeRigidBodyCache::LoadPhysicsSystemHKX(1, "crate.hkx", nullptr, -1, request), nullptr);
    EXPECT_TRUE(Logged(u"Could not get PeWorld or Havok World for LoadPhysicsSystemHKX File (crate.hkx)"));
    // A refusal does not drop the entry; it can be used again once there is a world.
    EXPECT_TRUE(PeRigidBodyCache::IsCached("crate.hkx"));
}

TEST_F(CacheFixture, AFlushedFileStaysAliveInTheBodiesMadeFromIt)
{
    EXPECT_FALSE(PeRigidBodyCache::FlushCachedHKX("never.hkx"));
    std::unique_ptr<PeRigidBodyBase> body =
        PeRigidBodyCache::LoadRigidBodyHKX(1, "crate.hkx", oneSystem.data(), Size(oneSystem), request);
    std::unique_ptr<PePhysicsSystemBase> system =
        PeRigidBodyCache::LoadPhysicsSystemHKX(1, "crate.hkx", nullptr, 0, request);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(system, nullptr);
    // A plain pointer that adds no reference, so it is valid only while something below still
    // holds the file.
    hkPackfileData* data = body->GetLoadedData();
    // One reference each for the cache, the body and the system. The flush drops the cache's and
    // leaves 2, and resetting the system leaves the body's own.
    EXPECT_EQ(data->getReferenceCount(), 3);
    EXPECT_TRUE(PeRigidBodyCache::FlushCachedHKX("crate.hkx"));
    EXPECT_FALSE(PeRigidBodyCache::IsCached("crate.hkx"));
    EXPECT_EQ(data->getReferenceCount(), 2);
    system.reset();
    EXPECT_EQ(data->getReferenceCount(), 1);
    // The shape lives in the file's data, so reading its bounds after the flush shows that the
    // body's reference keeps that data alive. The width is 3 for two boxes of size 1 set 2 apart.
    float box[6];
    body->GetAabb(false, box);
    EXPECT_NEAR(box[0] - box[3], 3.0f, 1e-4f);
    // Loaded anew after the flush, from the bytes.
    EXPECT_EQ(PeRigidBodyCache::LoadRigidBodyHKX(1, "crate.hkx", nullptr, 0, request), nullptr);
    // The cache is empty at this point; the update must cope with that and leave it able to load
    // again.
    PeRigidBodyCache::PeriodicUpdate(5000, 0.016f);
    ASSERT_NE(PeRigidBodyCache::LoadRigidBodyHKX(1, "crate.hkx", oneSystem.data(), Size(oneSystem), request),
              nullptr);
    // The first body is still alive and keeps its own data; releasing the cache affects just the
    // copy loaded anew.
    PeRigidBodyCache::ReleaseAllCachedHKX();
    EXPECT_EQ(PeRigidBodyCache::GetCachedCount(), 0u);
}

TEST_F(CacheFixture, ACharacterFileIsParsedOnceAndTwoSystemsAreRefused)
{
    request.characterSpeed = 12.0f;
    request.radius = 0.5f;
    request.height = 3.0f;
    // A character load without a buffer has its own message, different from the one the other
    // loaders write.
    EXPECT_EQ(PeRigidBodyCache::LoadCharacterBaseHKX(5, "hero.hkx", nullptr, 0, request), nullptr);
    EXPECT_TRUE(Logged(u"Had no fileBuffer for loading Character HKX File (hero.hkx)"));
    EXPECT_EQ(
        PeRigidBodyCache::LoadCharacterBaseHKX(5, "two.hkx", twoSystems.data(), Size(twoSystems), request),
        nullptr);
    EXPECT_TRUE(Logged(u"Failed To createCharacterInstance of HKX File (two.hkx)"));
    EXPECT_FALSE(PeRigidBodyCache::IsCached("two.hkx"));

    std::unique_ptr<PeCharacterBase> first =
        PeRigidBodyCache::LoadCharacterBaseHKX(5, "hero.hkx", oneSystem.data(), Size(oneSystem), request);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->getSpeed(), 12.0f);
    EXPECT_NE(first->getPhysicsAsset(), nullptr);
    // The character enters the world as a phantom, so it is looked for there and not among the
    // entities.
    EXPECT_EQ(world.getWorld()->getPhantoms().size(), 1u);
    // The second is made from the cached file: no buffer is needed.
    std::unique_ptr<PeCharacterBase> second =
        PeRigidBodyCache::LoadCharacterBaseHKX(6, "hero.hkx", nullptr, 0, request);
    ASSERT_NE(second, nullptr);
    // The second character uses the same physics asset as the first, so the file was not parsed
    // again.
    EXPECT_EQ(second->getPhysicsAsset(), first->getPhysicsAsset());
    EXPECT_EQ(PeRigidBodyCache::GetCachedCount(), 1u);

    // A file cached for physics systems makes no character.
    ASSERT_NE(
        PeRigidBodyCache::LoadPhysicsSystemHKX(1, "two.hkx", twoSystems.data(), Size(twoSystems), request),
        nullptr);
    KynLogCapture::Get().Clear();
    // The number of systems is checked for a cached file too. Unlike the body loader, which
    // returns an object without a body in this case, this one returns null.
    EXPECT_EQ(PeRigidBodyCache::LoadCharacterBaseHKX(5, "two.hkx", nullptr, 0, request), nullptr);
    EXPECT_TRUE(Logged(u"Failed To createCharacterInstance of HKX File (two.hkx)"));
}

TEST_F(CacheFixture, WithoutAFileTheCharacterIsAPrimitiveAndWithoutAWorldNothing)
{
    request.radius = 1.0f;
    request.height = 4.4f;
    request.shapeType = 2;
    std::unique_ptr<PeCharacterBase> character =
        PeRigidBodyCache::LoadCharacterBaseHKX(5, "none.hkx", nullptr, PeRigidBodyCache::kNoFile, request);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->getShapeKind(), PeCharacterBase::kCylinder);
    NiPoint3 at;
    character->getPosition(at);
    // The request's y is 3 and the character reports 4, so its position is not simply the
    // requested one.
    EXPECT_FLOAT_EQ(at.y, 4.0f);
    EXPECT_EQ(PeRigidBodyCache::GetCachedCount(), 0u);
    // This changes only what the loaders are told. The world itself still exists, so the character
    // made above stays valid.
    physics.world = nullptr;
    EXPECT_EQ(
        PeRigidBodyCache::LoadCharacterBaseHKX(5, "none.hkx", nullptr, PeRigidBodyCache::kNoFile, request),
        nullptr);
    EXPECT_TRUE(Logged(u"Could not get PeWorld or Havok World for LoadCharacterBaseHKX File (none.hkx)"));
}
