/*
 * Checks the links between scene elements and the values derived from them: which brick holds a
 * part, which slot holds an element, how groups nest and how bounding boxes are cached. The tests
 * build small object graphs by hand on a SceneFixture with synthetic primitives, then compare
 * member lists, back pointers and reference counts. The box test poses two bodies under one hinged
 * element. The release test uses subclasses that append to a log shared by the whole file when
 * they are destroyed, so it has to clear that log first.
 */
#include "SceneTestSupport.h"

#include "bricklib/HingedElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidElement.h"
#include "bricklib/TestPhysicsRigidElement.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace BRIK::SceneTest
{
namespace
{

// The order of the lists is part of the rule. Brick a starts as parts 0, 1, 2 and b with one part;
// moving part 0 appends it to b at index 1, and a closes up to parts 1, 2 without reordering.
TEST(Part, SetBrickMovesThePartToTheEndOfTheNewBrick)
{
    SceneFixture f;
    RefPointer<Primitive> plate = SyntheticPrimitive::Plate(1, 1, 1).Build();
    RefPointer<Brick> a(f.connect->CreateBrick(1));
    RefPointer<Brick> b(f.connect->CreateBrick(1));
    std::vector<RefPointer<Part>> parts;
    for (int i = 0; i < 3; ++i)
    {
        parts.push_back(f.NewPart(plate.Get()));
        parts.back()->SetBrick(a.Get());
    }
    RefPointer<Part> onB = f.NewPart(plate.Get());
    onB->SetBrick(b.Get());

    parts[1]->SetBrick(a.Get()); // the current brick: nothing happens
    EXPECT_EQ(a->parts.size(), 3u);
    parts[0]->SetBrick(b.Get());
    EXPECT_EQ(parts[0]->brick, b.Get());
    ASSERT_EQ(b->parts.size(), 2u);
    EXPECT_EQ(b->parts[1], parts[0]);
    ASSERT_EQ(a->parts.size(), 2u);
    EXPECT_EQ(a->parts[0], parts[1]);
    EXPECT_EQ(a->parts[1], parts[2]);
    parts[1]->SetBrick(nullptr);
    EXPECT_EQ(parts[1]->brick, nullptr);
    EXPECT_EQ(a->parts.size(), 1u);
    // Out of the brick, the part is held by the parts vector alone, which shows that the brick
    // gave up its own reference.
    EXPECT_EQ(parts[1]->GetReferenceCount(), 1);
}

TEST(PrimitiveElement, SetPartNullEmptiesTheSlotOfTheOldPart)
{
    SceneFixture f;
    RefPointer<Primitive> plate = SyntheticPrimitive::Plate(1, 1, 1).Build();
    RefPointer<Part> part = f.NewPart(plate.Get());
    RefPointer<PrimitiveElement> element = part->primitiveElements[0];
    EXPECT_EQ(element->part, part.Get());
    // One reference is the part's slot, the other is the local pointer, which keeps the element
    // alive once the slot is emptied.
    EXPECT_EQ(element->GetReferenceCount(), 2);
    element->SetPart(nullptr);
    // The slot stays in the list as a null pointer, so index 0 is still valid and code walking the
    // list has to expect empty slots.
    EXPECT_FALSE(part->primitiveElements[0]);
    EXPECT_EQ(element->part, nullptr);
    EXPECT_EQ(element->GetReferenceCount(), 1);
}

TEST(Part, MaterialsFallBackToSurfaceZero)
{
    SyntheticPrimitive shape = SyntheticPrimitive::Plate(1, 1, 1);
    shape.faces = 3;
    RefPointer<Part> part(new Part(shape.Build().Get()));
    // A stored 0 counts as not set: surface 1 reads the 5 of surface 0, while surface 2 keeps its
    // own 7.
    part->materials = {5, 0, 7};
    EXPECT_EQ(part->GetNumberOfSurfaces(), 3u);
    EXPECT_EQ(part->GetMaterial(0), 5u);
    EXPECT_EQ(part->GetMaterial(1), 5u);
    EXPECT_EQ(part->GetMaterial(2), 7u);
    EXPECT_EQ(part->GetDecoration(2), 0u);

    shape.faces = 0;
    RefPointer<Part> bare(new Part(shape.Build().Get()));
    // Even without faces the part gets one material entry, so reading surface 0 stays within the
    // list.
    EXPECT_EQ(bare->materials, BasicArray<uint32_t>{0});
    EXPECT_EQ(bare->GetMaterial(0), 0u);
}

TEST(BrickGroup, MembersOfChildGroups)
{
    SceneFixture f;
    RefPointer<Primitive> plate = SyntheticPrimitive::Plate(1, 1, 1).Build();
    RefPointer<BrickGroup> top(new BrickGroup(nullptr)), child(new BrickGroup(nullptr)),
        grandchild(new BrickGroup(nullptr));
    child->SetParent(top.Get());
    grandchild->SetParent(child.Get());
    RefPointer<Part> own = f.NewPart(plate.Get()), deep = f.NewPart(plate.Get());
    own->SetGroup(top.Get());
    deep->SetGroup(grandchild.Get());

    EXPECT_FALSE(top->ContainsPart(deep.Get(), false));
    EXPECT_TRUE(top->ContainsPart(deep.Get(), true));
    EXPECT_EQ(grandchild->GetRoot(), top.Get());
    EXPECT_EQ(top->GetRoot(), top.Get());

    // The list starts filled to show that CollectParts appends and does not drop duplicates. The
    // group's own parts come before those of its child groups, which gives deep, own, deep.
    BasicArray<RefPointer<Part>> collected{deep};
    top->CollectParts(collected);
    EXPECT_EQ(collected, (BasicArray<RefPointer<Part>>{deep, own, deep}));

    BoundingBox box;
    RefPointer<BrickGroup> empty(new BrickGroup(nullptr));
    empty->GetBoundingBox(box, false);
    EXPECT_TRUE(box.IsEmpty());
    // Both parts have the same pose, so the union over the whole tree is the box of a single
    // plate.
    top->GetBoundingBox(box, true);
    EXPECT_EQ(box, BoundingBox(0, 0, 0, 0.8f, 0.32f, 0.8f));
    RefPointer<PrimitiveRigidElement> rigid(new PrimitiveRigidElement(Matrix3D()));
    // With no elements the result is an all-zero box, unlike the empty group above, whose box
    // reports itself as empty.
    rigid->GetBoundingBox(box, false);
    EXPECT_TRUE(box.IsAllZero());
}

// A hinged element of two rigid elements, each of one primitive rigid element holding one element, with
// their caches up to date.
struct Assembly
{
    // The default initializer of hinged runs before this body, so the loop can already link to it.
    // The matrix inner is given to both the primitive rigid element and the element inside it.
    explicit Assembly(SceneFixture& f, const Matrix3D& bodyA, const Matrix3D& bodyB, const Matrix3D& inner)
    {
        primitive = SyntheticPrimitive::Brick(1, 2, 4).Build();
        for (const Matrix3D* body : {&bodyA, &bodyB})
        {
            RefPointer<RigidElement> rigid(new RigidElement());
            rigid->body = f.physics->CreateRigidElement();
            // The smart pointer took a reference of its own, so the one from creation is given
            // back here.
            rigid->body->Release();
            static_cast<Testing::TestPhysicsRigidElement*>(rigid->body.Get())->transform = *body;
            RefPointer<PrimitiveRigidElement> primitiveRigid(new PrimitiveRigidElement(inner));
            primitiveRigid->rigidElement = rigid.Get();
            RefPointer<PrimitiveElement> element(
                f.connect->CreatePrimitiveElement(primitive.Get(), 0, inner));
            element->primitiveRigidElement = primitiveRigid.Get();
            primitiveRigid->primitiveElements.push_back(element);
            // Bounds are taken from the inside out, each after the list it covers is filled; a box
            // cached earlier would miss the new entry.
            primitiveRigid->UpdateBounds();
            rigid->primitiveRigidElements.push_back(primitiveRigid);
            rigid->UpdateBounds();
            rigid->hingedElement = hinged.Get();
            hinged->rigidElements.push_back(rigid);
        }
    }

    RefPointer<Primitive> primitive;
    RefPointer<HingedElement> hinged{new HingedElement()};
};

bool Contains(const BoundingBox& outer, const BoundingBox& inner)
{
    // The tolerance absorbs float rounding, so two boxes that are equal up to rounding count as
    // contained.
    const float t = 1e-5f;
    return outer.minimum.x <= inner.minimum.x + t && outer.minimum.y <= inner.minimum.y + t &&
           outer.minimum.z <= inner.minimum.z + t && outer.maximum.x + t >= inner.maximum.x &&
           outer.maximum.y + t >= inner.maximum.y && outer.maximum.z + t >= inner.maximum.z;
}

TEST(HingedElement, CachedBoxContainsTheRecomputedOne)
{
    SceneFixture f;
    // This is 36 degrees, so the axes of the turned boxes do not line up with the world axes.
    const float angle = std::numbers::pi_v<float> / 5.0f;
    Matrix3D turnedA = Matrix3D::RotationY(angle), turnedB = Matrix3D::RotationX(angle);
    turnedB.SetTranslation(Vector3(3, 0, 1));
    Assembly turned(f, turnedA, turnedB, Matrix3D::RotationZ(angle));
    BoundingBox cached, recomputed;
    turned.hinged->GetBoundingBox(cached, false);
    turned.hinged->GetBoundingBox(recomputed, true);
    // Turning a cached box and enclosing it again gives a box around a box, which is larger than
    // one computed afresh. The cached result may therefore be too large but must not be too small.
    EXPECT_TRUE(Contains(cached, recomputed));
    EXPECT_FALSE(cached == recomputed);

    // Pure translations keep the axes aligned, so going through cached boxes loses nothing and
    // both results are equal.
    Assembly moved(f, Matrix3D::Translation(Vector3(1, 2, 3)), Matrix3D::Translation(Vector3(-4, 0, 0)),
                   Matrix3D::Translation(Vector3(0, 0.96f, 0)));
    moved.hinged->GetBoundingBox(cached, false);
    moved.hinged->GetBoundingBox(recomputed, true);
    EXPECT_EQ(cached, recomputed);
}

// Parts of a rigid element that write their end into one log.
std::vector<std::string> releaseLog;

struct LoggedPrimitiveRigidElement : PrimitiveRigidElement
{
    using PrimitiveRigidElement::PrimitiveRigidElement;
    ~LoggedPrimitiveRigidElement() override { releaseLog.push_back("primitive rigid element"); }
};

struct LoggedConnection : RigidConnection
{
    ~LoggedConnection() override { releaseLog.push_back("connection"); }
};

struct LoggedBody : Testing::TestPhysicsRigidElement
{
    using TestPhysicsRigidElement::TestPhysicsRigidElement;
    ~LoggedBody() override { releaseLog.push_back("body"); }
};

TEST(RigidElement, LastReleaseFreesItsPrimitiveRigidElementsFirst)
{
    releaseLog.clear();
    RefPointer<RigidElement> other(new RigidElement());
    {
        RefPointer<RigidElement> rigid(new RigidElement());
        rigid->primitiveRigidElements.push_back(
            RefPointer<PrimitiveRigidElement>(new LoggedPrimitiveRigidElement(Matrix3D())));
        rigid->connections[other.Get()] = new LoggedConnection();
        rigid->body = new LoggedBody(std::make_shared<int32_t>(0));
        // Gives back the creation reference, leaving the rigid element as sole owner. Without this
        // the body would outlive the block and its entry would be missing from the log.
        rigid->body->Release();
    }
    EXPECT_EQ(releaseLog, (std::vector<std::string>{"primitive rigid element", "body", "connection"}));
    EXPECT_EQ(other->GetScene(), nullptr);
}

} // namespace
} // namespace BRIK::SceneTest
