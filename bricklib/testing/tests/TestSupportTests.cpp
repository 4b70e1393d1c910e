/*
 * Checks the test doubles that other tests rely on: the brick database against primitives built in
 * code, the reference counts and scene worlds of the test physics, and the box overlap test
 * against cases on both sides of its margin. The physics tests work with raw pointers, so each
 * object they create needs its own Release before the final count of live objects can reach zero.
 */
#include "bricklib/BRIKBrickDatabase.h"
#include "bricklib/ConnectionFieldPlanar.h"
#include "bricklib/PhysicsGeometryPlacement.h"
#include "bricklib/Primitive.h"
#include "bricklib/TestBrickDatabase.h"
#include "bricklib/TestBrickPhysics.h"
#include "bricklib/TestPhysicsGeometry.h"
#include "bricklib/TestPhysicsPrimitiveElement.h"
#include "bricklib/TestPhysicsScene.h"
#include "bricklib/TestShapeOverlap.h"

#include <gtest/gtest.h>

namespace
{

using namespace BRIK;
using namespace BRIK::Testing;

// The database read from the written files holds the primitives the same descriptions build in code.
TEST(TestBrickDatabase, LoadedPrimitivesEqualTheBuiltOnes)
{
    TestBrickDatabase database;
    ASSERT_TRUE(database.Load());
    for (const SyntheticPrimitive& synthetic : TestBrickDatabase::StandardPrimitives())
    {
        SCOPED_TRACE(synthetic.designID);
        const Primitive* loaded = database->GetPrimitive(synthetic.designID);
        RefPointer<Primitive> built = synthetic.Build();
        // An ASSERT and not an EXPECT, since the lines below dereference both pointers; it ends
        // the whole test at the first primitive that is absent on either side.
        ASSERT_TRUE(loaded && built);
        EXPECT_EQ(loaded->faceCount, built->faceCount);
        EXPECT_EQ(loaded->subMaterialRedirect, built->subMaterialRedirect);
        // Only the first bone is compared below, so a loaded primitive with more bones must fail
        // here or the rest would go unseen.
        ASSERT_EQ(loaded->bones.size(), 1u);
        const Primitive::Bone& a = loaded->bones[0];
        const Primitive::Bone& b = built->bones[0];
        EXPECT_EQ(a.bounding, b.bounding);
        ASSERT_EQ(a.collisionVolumes.size(), b.collisionVolumes.size());
        for (size_t i = 0; i < a.collisionVolumes.size(); ++i)
        {
            EXPECT_EQ(a.collisionVolumes[i].type, b.collisionVolumes[i].type);
            EXPECT_EQ(a.collisionVolumes[i].size, b.collisionVolumes[i].size);
            // Sizes and bounds must match exactly, but transformations get a small tolerance for
            // rounding.
            EXPECT_TRUE(a.collisionVolumes[i].transformation.AlmostEqual(b.collisionVolumes[i].transformation,
                                                                         1e-6f));
        }
        // Equal counts are required before the loop, which indexes both lists with the same i.
        ASSERT_EQ(a.connectionFields.size(), b.connectionFields.size());
        for (size_t i = 0; i < a.connectionFields.size(); ++i)
        {
            EXPECT_EQ(a.connectionFields[i]->GetFamily(), b.connectionFields[i]->GetFamily());
            EXPECT_EQ(a.connectionFields[i]->GetType(), b.connectionFields[i]->GetType());
            EXPECT_TRUE(a.connectionFields[i]->GetTransformation().AlmostEqual(
                b.connectionFields[i]->GetTransformation(), 1e-6f));
            if (auto* planar = dynamic_cast<const ConnectionFieldPlanar*>(a.connectionFields[i].Get()))
            {
                // The family and type checks above only record a mismatch and carry on, so the
                // built field may still be of another class; the cast has to be checked before its
                // size is read.
                auto* other = dynamic_cast<const ConnectionFieldPlanar*>(b.connectionFields[i].Get());
                ASSERT_TRUE(other);
                EXPECT_EQ(planar->GetWidth(), other->GetWidth());
                EXPECT_EQ(planar->GetHeight(), other->GetHeight());
            }
        }
    }
}

TEST(TestBrickPhysics, ObjectsAreCountedAndFreed)
{
    RefPointer<TestBrickPhysics> physics(new TestBrickPhysics());
    physics->Release(); // the creation reference
    {
        PhysicsGeometryBox* box = physics->CreateBoxGeometry(Vector3(1, 2, 3));
        PhysicsGeometryPlacement placements[2] = {{box, Matrix3D()},
                                                  {box, Matrix3D::Translation(Vector3(1, 0, 0))}};
        auto* a = static_cast<TestPhysicsPrimitiveElement*>(physics->CreatePrimitiveElement(placements, 2));
        auto* b = static_cast<TestPhysicsPrimitiveElement*>(physics->CreatePrimitiveElement(placements, 1));
        box->Release();
        // The box starts with one reference, a adds two for its two placements and b adds one,
        // which makes 4; the Release above leaves 3. The elements now keep the box alive, which is
        // why its pointer can still be used.
        EXPECT_EQ(static_cast<TestPhysicsGeometryBox*>(box)->GetCount(), 3);
        void* face = nullptr;
        EXPECT_EQ(box->QueryInterface(PhysicsGeometrySphereInterfaceId(), &face), IUnknown::kFail);
        EXPECT_EQ(face, nullptr);
        a->ExcludeGeometry(1);
        // Solids are named by their index in the placements: 1 is the box moved by 1 along x.
        EXPECT_EQ(a->ExcludedSolids(), BasicArray<uint32_t>{1});
        a->AddIgnoredPartner(b);
        // The partner was added on a alone, yet b must report the pair too; after the removal
        // neither side may.
        EXPECT_TRUE(b->IsPairedWith(a));
        a->RemoveIgnoredPartner(b);
        EXPECT_FALSE(b->IsPairedWith(a) || a->IsPairedWith(b));
        // The box, a and b. The physics object does not count itself, and releasing both elements
        // below must free the box with them.
        EXPECT_EQ(physics->LiveObjects(), 3);
        a->Release();
        b->Release();
    }
    EXPECT_EQ(physics->LiveObjects(), 0);
}

TEST(TestBrickPhysics, ScenesHaveWorldsOfTheirOwnUnlessGivenOne)
{
    RefPointer<TestBrickPhysics> physics(new TestBrickPhysics());
    physics->Release();
    PhysicsScene* first = physics->CreateScene(nullptr);
    PhysicsScene* second = physics->CreateScene(nullptr);
    PhysicsScene* shared = physics->CreateScene(first->GetNativeWorld());
    EXPECT_NE(first->GetNativeWorld(), second->GetNativeWorld());
    EXPECT_EQ(first->GetNativeWorld(), shared->GetNativeWorld());
    // Three scenes but two worlds, because the third was handed the first one's.
    EXPECT_EQ(physics->worldsMade, 2);
    first->BeginModify();
    first->BeginModify();
    first->EndModify();
    first->EndModify();
    // Nested calls count as one bracket, from the outermost begin to its matching end.
    EXPECT_EQ(static_cast<TestPhysicsScene*>(first)->modifyBrackets, 1);
    // The first scene goes while the shared one still uses its world, so this also covers a world
    // that outlasts the scene it was made for.
    for (PhysicsScene* scene : {first, second, shared})
        scene->Release();
    EXPECT_EQ(physics->LiveObjects(), 0);
}

} // namespace

namespace
{

using namespace BRIK;
using namespace BRIK::Testing;

// A box turned by 45 degrees about z at x, its corner pointing back at the origin.
Matrix3D Turned(float x)
{
    Matrix3D m = Matrix3D::RotationAxisAngle(Vector3(0, 0, 1), 0.785398f);
    // Set after the rotation, so the box turns about its own centre and x is where that centre
    // ends up.
    m.SetTranslation(Vector3(x, 0, 0));
    return m;
}

// Boxes overlap only past the penetration margin along every axis: faces that touch do not count.
TEST(TestShapeOverlap, BoxesOverlapPastTheMarginOnly)
{
    const Vector3 half(0.5f, 0.5f, 0.5f);
    struct Case
    {
        const char* name;
        Matrix3D other;
        bool overlaps;
    };
    // Along x two upright boxes overlap by 1 minus their distance: 0.001 at 0.999 must be rejected
    // and 0.01 at 0.99 accepted, so the default margin has to lie between them. The diagonal case
    // has centres about 1.56 apart but still overlaps by 0.1 on each face axis. A turned box
    // reaches 0.707 towards the origin, so it meets the face at 0.5 when its centre is nearer than
    // 1.207: at 1.19 the corner is 0.017 inside, at 1.3 it is 0.093 short.
    const Case cases[] = {
        {"faces touching", Matrix3D::Translation(Vector3(1.0f, 0, 0)), false},
        {"within the margin", Matrix3D::Translation(Vector3(0.999f, 0, 0)), false},
        {"past the margin", Matrix3D::Translation(Vector3(0.99f, 0, 0)), true},
        {"apart along a diagonal", Matrix3D::Translation(Vector3(0.9f, 0.9f, 0.9f)), true},
        {"turned, a corner in", Turned(1.19f), true},
        {"turned, the corner short of the face", Turned(1.3f), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TestShapeOverlap::BoxesOverlap(Matrix3D(), half, c.other, half), c.overlaps);
        // The answer must not depend on which box comes first, so each case runs in both orders.
        EXPECT_EQ(TestShapeOverlap::BoxesOverlap(c.other, half, Matrix3D(), half), c.overlaps);
    }
}

} // namespace
