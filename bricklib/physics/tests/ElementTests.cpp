/*
 * Exercises the bodies that a physics scene builds from elements and their solids, from shape
 * pooling up to finished rigid bodies and collision partners. Geometry shapes are placed in
 * primitive elements, primitive elements are attached to a rigid element, and the scene turns the
 * result into one body when a modify block closes. Tests that change an attached rigid element do
 * so between BeginModify and EndModify, because the dirty mark set by a change is worked off at
 * EndModify. The kit world is a local in each test and owns the geometries and elements made
 * through it, while objects made straight from the factory sit in Held or are handed to the
 * world's list.
 */
#include "PhysicsTestKit.h"

#include "bricklib/HavokPhysicsGeometryBox.h"
#include "bricklib/HavokPhysicsGeometrySphere.h"
#include "bricklib/HavokShapeUserData.h"

#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpConvexTransformShape.h"
#include "platform/physics/hkpMoppBvTreeShape.h"
#include "platform/physics/hkpShapeCollection.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

namespace
{

using namespace BRIK;
using namespace BRIK::PhysicsTesting;

// Raises the kit count to an absolute value, not by an amount, so the result is the same whether
// or not GetShape has taken references in between. A count already at or above toCount is left
// alone.
void AddReferences(const hkpShape* shape, int32_t toCount)
{
    while (shape->getReferenceCount() < toCount)
        shape->addReference();
}

// Lowers the count to an absolute value. The target has to stay at 1 or more while the shape is
// still in use, since a kit object goes away with its last reference.
void DropReferences(const hkpShape* shape, int32_t toCount)
{
    while (shape->getReferenceCount() > toCount)
        shape->removeReference();
}

// A shape is handed out while its kit count is below 32,766; at that count an equal copy joins the pool.
TEST(GeometryPool, CopiesTheShapeAtTheKitCountLimit)
{
    BrickWorld world;
    // The downcast is needed because the shape and the pool are reached through the Havok class
    // and not through the public box type.
    auto* box = static_cast<HavokPhysicsGeometryBox*>(world.Box(Vector3(0.4f, 0.12f, 0.2f)));
    hkpConvexShape* first = box->GetShape();
    // 32765 is the last count at which the same shape is still handed out; one more reference
    // makes the next request produce a copy.
    AddReferences(first, 32765);
    EXPECT_EQ(box->GetShape(), first);
    EXPECT_EQ(box->GetPool().GetCount(), 1u);
    AddReferences(first, 32766);
    hkpConvexShape* second = box->GetShape();
    ASSERT_NE(second, first);
    EXPECT_EQ(box->GetPool().GetCount(), 2u);
    EXPECT_EQ(static_cast<hkpBoxShape*>(second)->getHalfExtents(),
              static_cast<hkpBoxShape*>(first)->getHalfExtents());
    EXPECT_FLOAT_EQ(second->getRadius(), HavokPhysicsGeometryBox::kConvexRadius);
    // The copy has room left, so a repeated request reuses it and does not add a third shape.
    EXPECT_EQ(box->GetShape(), second);
    // Below the limit again, the first is handed out first.
    DropReferences(first, 1);
    EXPECT_EQ(box->GetShape(), first);

    world.geometries.emplace_back(world.factory->CreateSphereGeometry(0.25f));
    auto* sphere = static_cast<HavokPhysicsGeometrySphere*>(world.geometries.back().get());
    hkpConvexShape* ball = sphere->GetShape();
    // The sphere goes straight to the limit, and the two requests that follow both get a copy,
    // which must have the radius of the original.
    AddReferences(ball, 32766);
    EXPECT_NE(sphere->GetShape(), ball);
    EXPECT_FLOAT_EQ(sphere->GetShape()->getRadius(), 0.25f);
    // Takes back the references added by hand, so that they do not keep the ball alive past its
    // geometry.
    DropReferences(ball, 1);
}

// The rebuild of a rigid element's body, step by step.
TEST(RigidElementRebuild, FollowsTheElementsAndTheirIncludedSolids)
{
    BrickWorld world;
    PhysicsGeometryBox* box = world.Box(Vector3(0.5f, 0.5f, 0.5f));
    // Two solids, index 0 at the origin and index 1 one unit up. The steps below address them by
    // these indices, so 2 is the first index past the end.
    HavokPhysicsPrimitiveElement* primitive =
        world.Primitive({{box, Matrix3D::Identity()}, {box, Matrix3D::Translation(Vector3(0, 1, 0))}});
    Held<HavokPhysicsRigidElement> rigid(
        static_cast<HavokPhysicsRigidElement*>(world.factory->CreateRigidElement()));
    HavokPhysicsScene& scene = *world.scene;

    struct Step
    {
        const char* what;
        std::function<void()> change;
        // Read after the change and before EndModify. It also gives the expected length of the
        // scene's dirty list, one entry or none.
        bool dirtyAfterChange;
        bool bodyAfterRebuild;
        // Compared only when the step leaves a body; in rows without one the value has no effect.
        bool fixed;
    };
    // The rows build on each other and must keep their order. Solid 1 is excluded in the third row
    // and stays so, which is why excluding solid 0 later leaves no solid at all, and why including
    // solid 0 again gives a body made of that one solid.
    const Step steps[] = {
        {"attached without elements", [&] { scene.AddRigidElement(rigid.get(), Matrix3D::Identity()); }, true,
         false, false},
        {"element added", [&] { rigid->AddPrimitiveElement(primitive, Matrix3D::Identity()); }, true, true,
         true},
        {"one solid excluded", [&] { primitive->ExcludeGeometry(1); }, true, true, true},
        {"excluded again", [&] { primitive->ExcludeGeometry(1); }, false, true, true},
        {"index past the solids", [&] { primitive->ExcludeGeometry(2); }, false, true, true},
        {"every solid excluded", [&] { primitive->ExcludeGeometry(0); }, true, false, false},
        {"included again", [&] { primitive->IncludeGeometry(0); }, true, true, true},
        {"element removed", [&] { rigid->RemovePrimitiveElement(primitive); }, true, false, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        // The change has to happen inside the block: the dirty mark is checked while the block is
        // open, and EndModify performs the rebuild and clears the mark.
        scene.BeginModify();
        step.change();
        EXPECT_EQ(rigid->IsDirty(), step.dirtyAfterChange);
        EXPECT_EQ(scene.GetDirtyRigidElements().size(), step.dirtyAfterChange ? 1u : 0u);
        scene.EndModify();
        EXPECT_FALSE(rigid->IsDirty());
        // Stops the test on a mismatch, because the next step would start from the wrong state.
        ASSERT_EQ(rigid->GetBody() != nullptr, step.bodyAfterRebuild);
        if (rigid->GetBody())
        {
            EXPECT_EQ(rigid->GetBody()->isFixed(), step.fixed);
            EXPECT_EQ(rigid->GetBody()->getWorld(), world.World());
        }
    }
    // The last step left no body, so a count above zero would mean that a rebuild dropped a body
    // without taking it out of the world.
    EXPECT_EQ(world.World()->getNumEntities(), 0);
    // The first step attached this element by hand, so it is detached by hand before Held lets go
    // of it.
    scene.RemoveRigidElement(rigid.get());
}

// An element that belongs to no rigid element changes only its flag.
TEST(RigidElementRebuild, ExcludingOutsideARigidElementMarksNothing)
{
    BrickWorld world;
    HavokPhysicsPrimitiveElement* primitive = world.BoxPrimitive(Vector3(0.5f, 0.5f, 0.5f));
    primitive->ExcludeGeometry(0);
    EXPECT_FALSE(primitive->GetGeometry(0).included);
    EXPECT_TRUE(world.scene->GetDirtyRigidElements().empty());
}

// The body's shape is a tree over the included solids placed by their placements and their element's
// transform; each child points to its solid. A unit box weighs 0.2 per cubic unit of its rounded volume.
TEST(RigidElementBody, IsATreeOfPlacedSolidsWithMassFromItsVolume)
{
    BrickWorld world;
    PhysicsGeometryBox* box = world.Box(Vector3(0.5f, 0.5f, 0.5f));
    HavokPhysicsPrimitiveElement* a = world.Primitive({{box, Matrix3D::Identity()}});
    HavokPhysicsPrimitiveElement* b = world.Primitive({{box, Matrix3D::Translation(Vector3(0, 0, 1))}});
    HavokPhysicsRigidElement* single = world.Rigid({a}, Matrix3D::Translation(Vector3(10, 0, 0)));
    ASSERT_NE(single->GetBody(), nullptr);
    // The convex radius is added on both sides of the box: half extents of 0.5 give an edge of 1,
    // plus twice the radius.
    const float side = 1.0f + 2.0f * HavokPhysicsGeometryBox::kConvexRadius;
    EXPECT_NEAR(single->GetBody()->getMass(), 0.2f * side * side * side, 1e-5f);
    // Bounds what the radius may add. A mass of at most 0.201 means a volume of at most 1.005, so
    // the edge may be no longer than about 1.0017.
    EXPECT_NEAR(single->GetBody()->getMass(), 0.2f, 0.001f);
    EXPECT_NEAR(single->GetBody()->getPosition().x, 10.0f, 1e-6f);
    EXPECT_FLOAT_EQ(single->GetBody()->getFriction(), 0.0f);
    EXPECT_FLOAT_EQ(single->GetBody()->getLinearDamping(), 0.1f);
    EXPECT_FLOAT_EQ(single->GetBody()->getAllowedPenetrationDepth(), 0.001f);
    EXPECT_EQ(HavokRigidBodyUserData::Of(single->GetBody()), single);

    // Both removals and additions fall in one block, so there is a single rebuild at its end. The
    // moment in which the element has no solids is never built, and that is why the same body can
    // survive.
    world.scene->BeginModify();
    single->RemovePrimitiveElement(a);
    single->AddPrimitiveElement(a, Matrix3D::Translation(Vector3(1, 0, 0)));
    single->AddPrimitiveElement(b, Matrix3D::Identity());
    hkpRigidBody* before = single->GetBody();
    world.scene->EndModify();
    // The body keeps its place in the world and gets the new shape.
    ASSERT_EQ(single->GetBody(), before);
    // The casts below are unchecked, so the shape type has to be settled first.
    ASSERT_EQ(before->getShape()->getType(), hkpShapeType::MOPP);
    const auto* list = static_cast<const hkpShapeCollection*>(
        static_cast<const hkpMoppBvTreeShape*>(before->getShape())->getShapeCollection());
    ASSERT_EQ(list->getNumChildShapes(), 2);
    const auto* first = static_cast<const hkpConvexTransformShape*>(list->getChildShape(0));
    const auto* second = static_cast<const hkpConvexTransformShape*>(list->getChildShape(1));
    // The first child's solid is placed at the identity and its element at (1, 0, 0). For the
    // second it is the other way round: the solid is at (0, 0, 1) and the element at the identity.
    // Child order follows the order in which the elements were added.
    EXPECT_EQ(first->getTransform().translation, hkVector4(1, 0, 0));
    EXPECT_EQ(second->getTransform().translation, hkVector4(0, 0, 1));
    EXPECT_EQ(HavokShapeUserData::Of(first), &a->GetGeometry(0));
    EXPECT_EQ(HavokShapeUserData::Of(second), &b->GetGeometry(0));
}

// A rotated transform goes to the body and back unchanged; without a body the stored transform stands.
TEST(RigidElementBody, TransformsConvertBothWays)
{
    BrickWorld world;
    HavokPhysicsRigidElement* rigid = world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 0, 0));
    Matrix3D turned = Matrix3D::RotationAxisAngle(Vector3(0, 1, 0), 0.7f);
    turned.SetTranslation(Vector3(1, 2, 3));
    rigid->SetBodyTransform(turned);
    Matrix3D simulated;
    rigid->GetSimulatedTransform(simulated);
    // The simulated transform has been through the body's own representation and is compared with
    // a tolerance; the stored one must match exactly.
    EXPECT_TRUE(simulated.AlmostEqual(turned, 1e-5f));
    Matrix3D stored;
    rigid->GetTransform(stored);
    EXPECT_EQ(stored, turned);

    // Never added to a scene, so it gets no body and the simulated transform is answered from the
    // stored one.
    Held<HavokPhysicsRigidElement> loose(
        static_cast<HavokPhysicsRigidElement*>(world.factory->CreateRigidElement()));
    loose->SetBodyTransform(turned);
    loose->GetSimulatedTransform(simulated);
    EXPECT_EQ(simulated, turned);
    // Without a body the impulses do nothing.
    loose->ApplyLinearImpulse(Vector3(1, 0, 0));
    loose->ApplyPointImpulse(Vector3(1, 0, 0), Vector3(0, 1, 0));
}

// Partners are symmetric; removing a never-added one changes neither side; there is no limit of seven.
TEST(PrimitiveElementFilter, PartnersArePairedBothWaysWithoutALimit)
{
    BrickWorld world;
    HavokPhysicsPrimitiveElement* centre = world.BoxPrimitive(Vector3(0.5f, 0.5f, 0.5f));
    std::vector<HavokPhysicsPrimitiveElement*> others;
    for (int i = 0; i < 9; ++i)
    {
        others.push_back(world.BoxPrimitive(Vector3(0.5f, 0.5f, 0.5f)));
        // Called on one side only; the loop below checks that the other side was entered too.
        centre->AddIgnoredPartner(others.back());
    }
    EXPECT_EQ(centre->ignoredPartners.size(), 9u);
    for (HavokPhysicsPrimitiveElement* other : others)
    {
        EXPECT_EQ(other->ignoredPartners.size(), 1u);
        EXPECT_FALSE(centre->CanCollideWith(*other));
        EXPECT_FALSE(other->CanCollideWith(*centre));
    }
    HavokPhysicsPrimitiveElement* stranger = world.BoxPrimitive(Vector3(0.5f, 0.5f, 0.5f));
    centre->RemoveIgnoredPartner(stranger);
    EXPECT_EQ(centre->ignoredPartners.size(), 9u);
    EXPECT_TRUE(stranger->ignoredPartners.empty());
    centre->RemoveIgnoredPartner(others[7]);
    EXPECT_EQ(centre->ignoredPartners.size(), 8u);
    EXPECT_TRUE(others[7]->ignoredPartners.empty());
    EXPECT_TRUE(centre->CanCollideWith(*others[7]));

    // Ignored ids work in one direction, unlike partners. The stranger has id 1 and ignores 4 and
    // 9, so it refuses the element with id 9, which ignores nothing and accepts the stranger. The
    // two are not partners, so the ids alone decide.
    const uint32_t ignored[] = {4, 9};
    stranger->SetCollisionIds(1, ignored, 2);
    others[0]->SetCollisionIds(9, nullptr, 0);
    EXPECT_FALSE(stranger->CanCollideWith(*others[0]));
    EXPECT_TRUE(others[0]->CanCollideWith(*stranger));
}

} // namespace
