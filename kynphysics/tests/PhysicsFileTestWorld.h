#pragma once

#include "PhysicsTestInterfaces.h"
#include "kynphysics/PeWorld.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkBinaryPackfileWriter.h"
#include "platform/physics/hkRootLevelContainer.h"
#include "platform/physics/hkStreamWriter.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpCollisionFilter.h"
#include "platform/physics/hkpPhysicsData.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Collides everything and counts the pairs it is asked about, so a test sees when the world re-filters.
class CountingFilter : public hkpCollisionFilter
{
public:
    bool isCollisionEnabled(const hkpCollidable&, const hkpCollidable&) const override
    {
        ++pairCalls;
        return true;
    }
    bool isCollisionEnabled(const hkpCollidable&, const hkpShapeCollection&, int32_t) const override
    {
        return true;
    }
    bool isCollisionEnabled(const hkpShapeCollection&, int32_t, const hkpShapeCollection&,
                            int32_t) const override
    {
        return true;
    }
    bool isCollisionEnabled(const hkpWorldRayCastInput&, const hkpShapeCollection&, int32_t) const override
    {
        return true;
    }
    bool isCollisionEnabled(const hkpWorldRayCastInput&, const hkpCollidable&) const override { return true; }

    mutable int pairCalls = 0;
};

// A plain kit world behind the layer's world interface, with the counting filter.
class FileTestWorld : public PeWorld
{
public:
    FileTestWorld() { init(0.0f, 1000.0f); }
    ~FileTestWorld() override
    {
        if (m_kitWorld != nullptr)
            m_kitWorld->removeReference();
        filter->removeReference();
    }
    void init(float, float size) override
    {
        hkpWorldCinfo info;
        info.setBroadPhaseWorldSize(size);
        info.m_gravity = hkVector4(0, 0, 0);
        info.m_collisionFilter = filter;
        m_kitWorld = new hkpWorld(info);
    }
    // The physics-file tests ask no queries.
    bool RaycastHit(const NiPoint3&, const NiPoint3&, uint32_t) override { return false; }
    bool Raycast(const NiPoint3&, const NiPoint3&, NiPoint3&, NiPoint3&, float&, KYNOBJID&, uint32_t&,
                 uint32_t) override
    {
        return false;
    }
    bool RaycastAll(const NiPoint3&, const NiPoint3&, std::vector<PeRaycastHitRecord>&, uint32_t) override
    {
        return false;
    }
    int32_t CameraFrustumCollision(const NiPoint3*, std::set<KYNOBJID>&) override { return 0; }
    bool CheckSphereAgainstBox(const NiPoint3*, const NiPoint3&, float, int32_t) override { return false; }
    void GetPenetratingObjects(const hkpCollidable&, std::set<KYNOBJID>&) override {}
    bool GenTerrainHKX() override { return true; }

    CountingFilter* filter = new CountingFilter();
};

// The kit started and the physics layer's neighbours in place for each test.
struct PhysicsFileFixture : ::testing::Test
{
    void SetUp() override
    {
        hkBaseSystem::init([](uint32_t, const char*) {});
    }
    void TearDown() override { hkBaseSystem::quit(); }

    // A dynamic body of that shape at the position; the caller's shape reference is kept.
    static hkpRigidBody* Body(const hkpShape* shape, const hkVector4& position)
    {
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_position = position;
        return new hkpRigidBody(info);
    }
    // A system of boxes of half extent 0.5 at the positions (none: a body without a shape).
    static hkpPhysicsSystem* Boxes(const std::vector<hkVector4>& positions, bool shaped = true)
    {
        auto* system = new hkpPhysicsSystem();
        auto* box = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f), 0.0f);
        for (const hkVector4& position : positions)
        {
            hkpRigidBody* body = Body(shaped ? box : nullptr, position);
            system->addRigidBody(body);
            body->removeReference();
        }
        box->removeReference();
        return system;
    }
    // The systems as the bytes of one physics file (an empty list: a root container without physics data).
    static std::vector<uint8_t> File(const std::vector<hkpPhysicsSystem*>& systems, bool withData = true)
    {
        auto* data = new hkpPhysicsData();
        for (hkpPhysicsSystem* system : systems)
            data->addPhysicsSystem(system);
        auto* root = new hkRootLevelContainer();
        if (withData)
            root->addNamedVariant("Physics Data", hkpPhysicsData::kClassName, data);
        hkBinaryPackfileWriter writer;
        writer.setContents(root, hkRootLevelContainer::kClassName);
        std::vector<uint8_t> bytes;
        hkArrayStreamWriter stream(bytes);
        EXPECT_TRUE(writer.save(stream, hkBinaryPackfileWriter::Options()));
        root->removeReference();
        data->removeReference();
        return bytes;
    }

    PhysicsNeighbours neighbours;
};

// A fresh folder under the system's temporary folder, removed with its contents at the end.
struct TempFolder
{
    TempFolder()
    {
        path = std::filesystem::temp_directory_path() /
               ("kynphysics-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::u16string Wide(const std::string& name) const
    {
        const std::string full = (path / name).string();
        return std::u16string(full.begin(), full.end());
    }

    std::filesystem::path path;
};
