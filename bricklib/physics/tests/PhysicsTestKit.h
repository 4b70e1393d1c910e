#pragma once

#include "bricklib/BrickPhysics.h"
#include "bricklib/HavokPhysicsPrimitiveElement.h"
#include "bricklib/HavokPhysicsRigidElement.h"
#include "bricklib/HavokPhysicsScene.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/PhysicsCollisionCallback.h"
#include "bricklib/PhysicsGeometryBox.h"
#include "bricklib/PhysicsGeometryPlacement.h"
#include "bricklib/PhysicsGeometrySphere.h"
#include "bricklib/Vector3.h"

#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpConvexTransformShape.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpRigidBody.h"

#include <functional>
#include <memory>
#include <vector>

namespace BRIK::PhysicsTesting
{

// The axes and origin joints are given by, and pi as the library rounds it.
inline const Vector3 kX(1, 0, 0);
inline const Vector3 kY(0, 1, 0);
inline const Vector3 kZ(0, 0, 1);
inline const Vector3 kOrigin(0, 0, 0);
inline constexpr float kPi = 3.14159265f;

// Releases a counted physics object.
struct Releaser
{
    void operator()(IUnknown* object) const
    {
        if (object)
            object->Release();
    }
};
template <class T> using Held = std::unique_ptr<T, Releaser>;

// A pair callback that records every pair it is asked about and answers with the given rule.
class RecordingCallback : public PhysicsCollisionCallback
{
public:
    struct Pair
    {
        PhysicsPrimitiveElement* a;
        uint32_t indexA;
        PhysicsPrimitiveElement* b;
        uint32_t indexB;
    };
    explicit RecordingCallback(std::function<bool(const Pair&)> rule = [](const Pair&) { return false; })
        : m_rule(std::move(rule))
    {
    }
    bool OnContact(PhysicsPrimitiveElement* a, uint32_t indexA, PhysicsPrimitiveElement* b,
                   uint32_t indexB) override
    {
        pairs.push_back({a, indexA, b, indexB});
        return m_rule(pairs.back());
    }
    std::vector<Pair> pairs;

private:
    std::function<bool(const Pair&)> m_rule;
};

// A physics system of one fixed body: a box of the half extents at the position, or a list of two such
// boxes side by side.
inline hkpPhysicsSystem* MakeSystem(const hkVector4& halfExtents, const hkVector4& at, bool asList = false)
{
    hkpShape* shape = new hkpBoxShape(halfExtents, 0.0f);
    if (asList)
    {
        auto* left = new hkpConvexTransformShape(static_cast<hkpConvexShape*>(shape),
                                                 hkTransform(hkRotation(), hkVector4(-halfExtents.x, 0, 0)));
        auto* right = new hkpConvexTransformShape(static_cast<hkpConvexShape*>(shape),
                                                  hkTransform(hkRotation(), hkVector4(halfExtents.x, 0, 0)));
        shape->removeReference();
        const hkpShape* children[] = {left, right};
        shape = new hkpListShape(children, 2);
        left->removeReference();
        right->removeReference();
    }
    hkpRigidBodyCinfo info;
    info.m_shape = shape;
    info.m_motionType = hkpMotion::MOTION_FIXED;
    info.m_position = at;
    info.m_collisionFilterInfo = 7;
    auto* body = new hkpRigidBody(info);
    shape->removeReference();
    auto* system = new hkpPhysicsSystem();
    system->addRigidBody(body);
    body->removeReference();
    return system;
}

// A factory with one scene over a world of its own, and bricks made of box solids placed in it.
class BrickWorld
{
public:
    BrickWorld() : factory(GetBrickPhysics())
    {
        scene.reset(static_cast<HavokPhysicsScene*>(factory->CreateScene(nullptr)));
    }
    ~BrickWorld()
    {
        elements.clear();
        primitives.clear();
        scene.reset();
        geometries.clear();
    }

    hkpWorld* World() const { return scene->GetWorld(); }

    PhysicsGeometryBox* Box(const Vector3& halfExtents)
    {
        geometries.emplace_back(factory->CreateBoxGeometry(halfExtents));
        return static_cast<PhysicsGeometryBox*>(geometries.back().get());
    }

    // A primitive element of the given solids (geometry, placement in the brick).
    HavokPhysicsPrimitiveElement* Primitive(const std::vector<PhysicsGeometryPlacement>& solids)
    {
        primitives.emplace_back(static_cast<HavokPhysicsPrimitiveElement*>(
            factory->CreatePrimitiveElement(solids.data(), static_cast<uint32_t>(solids.size()))));
        return primitives.back().get();
    }
    HavokPhysicsPrimitiveElement* BoxPrimitive(const Vector3& halfExtents)
    {
        return Primitive({{Box(halfExtents), Matrix3D::Identity()}});
    }

    // A rigid element of the primitives, added to the scene at the transform and rebuilt.
    HavokPhysicsRigidElement* Rigid(const std::vector<PhysicsPrimitiveElement*>& members,
                                    const Matrix3D& transform)
    {
        elements.emplace_back(static_cast<HavokPhysicsRigidElement*>(factory->CreateRigidElement()));
        HavokPhysicsRigidElement* rigid = elements.back().get();
        scene->BeginModify();
        for (PhysicsPrimitiveElement* member : members)
            rigid->AddPrimitiveElement(member, Matrix3D::Identity());
        scene->AddRigidElement(rigid, transform);
        scene->EndModify();
        return rigid;
    }
    HavokPhysicsRigidElement* BoxBrick(const Vector3& halfExtents, const Vector3& at)
    {
        return Rigid({BoxPrimitive(halfExtents)}, Matrix3D::Translation(at));
    }

    Held<BrickPhysics> factory;
    std::vector<Held<PhysicsGeometry>> geometries;
    std::vector<Held<HavokPhysicsPrimitiveElement>> primitives;
    Held<HavokPhysicsScene> scene;
    std::vector<Held<HavokPhysicsRigidElement>> elements;
};

} // namespace BRIK::PhysicsTesting
