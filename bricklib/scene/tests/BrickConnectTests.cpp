/*
 * Tests the brick factory and the basics of an empty scene. The cases check that geometries are
 * reused for nearly equal sizes, that copies are made through the overridable creation method and
 * keep their inner links, and that dropping the last owners leaves no live physics objects. They
 * share a fixture whose physics object counts what it makes.
 */
#include "SceneTestSupport.h"

#include "bricklib/CopyMaps.h"
#include "bricklib/TestPhysicsGeometry.h"

#include <gtest/gtest.h>

namespace BRIK::SceneTest
{
namespace
{

TEST(BrickConnect, GeometryCachesKeepTheFirstSizeWithinTolerance)
{
    SceneFixture f;
    // Sizes 1 and 1.002 each make a new box. The requests for 1.0005 and 0.9995 are within the
    // tolerance and return the first one, whose size stays exactly 1.
    PhysicsGeometryBox* box = f.connect->GetBoxGeometry(Vector3(1, 1, 1));
    EXPECT_EQ(f.connect->GetBoxGeometry(Vector3(1.0005f, 1, 1)), box);
    EXPECT_NE(f.connect->GetBoxGeometry(Vector3(1.002f, 1, 1)), box);
    EXPECT_EQ(static_cast<Testing::TestPhysicsGeometryBox*>(f.connect->GetBoxGeometry(Vector3(0.9995f, 1, 1)))
                  ->size,
              Vector3(1, 1, 1));
    PhysicsGeometrySphere* sphere = f.connect->GetSphereGeometry(0.5f);
    EXPECT_EQ(f.connect->GetSphereGeometry(0.5009f), sphere);
    EXPECT_NE(f.connect->GetSphereGeometry(0.502f), sphere);
    // The two standard knob boxes and the three cached ones.
    EXPECT_EQ(f.physics->boxesMade, 4);
    EXPECT_EQ(f.physics->spheresMade, 2);
    // The cached geometries are owned by the factory, so they must be gone once it is.
    f.connect = nullptr;
    EXPECT_EQ(f.physics->LiveObjects(), 0);
}

struct MarkedBrick : Brick
{
    using Brick::Brick;
};

struct MarkingConnect : BrickConnect
{
    using BrickConnect::BrickConnect;
    // Marks its bricks by type and by an ID raised by 1000, so a copy made without this override
    // is noticed: 5 has to come out as 1005.
    Brick* CreateBrick(uint32_t designID) override { return new MarkedBrick(designID + 1000); }
};

TEST(BrickConnect, CopiesGoThroughTheCreatingSlots)
{
    SceneFixture f;
    RefPointer<BrickConnect> marking(new MarkingConnect(f.physics.Get()));
    RefPointer<Brick> like(marking->CreateBrickLike(RefPointer<Brick>(new Brick(5)).Get()));
    EXPECT_TRUE(dynamic_cast<MarkedBrick*>(like.Get()));
    EXPECT_EQ(like->designID, 1005u);

    SyntheticPrimitive shape = SyntheticPrimitive::Plate(8, 1, 1);
    shape.faces = 2;
    RefPointer<Primitive> threeBones = shape.Build();
    // Three bones in each of two parts give the six primitive elements expected in the maps below.
    threeBones->bones.push_back(threeBones->bones[0]);
    threeBones->bones.push_back(threeBones->bones[0]);
    RefPointer<Brick> source = f.NewBrick(threeBones.Get(), 2);
    source->itemNumbers = String("4711");
    source->parts[1]->materials = {3, 4};
    CopyMaps maps;
    RefPointer<Brick> copy(marking->CopyBrick(source.Get(), maps));
    ASSERT_TRUE(dynamic_cast<MarkedBrick*>(copy.Get()));
    EXPECT_EQ(copy->itemNumbers, String("4711"));
    EXPECT_EQ(maps.bricks.size(), 1u);
    EXPECT_EQ(maps.parts.size(), 2u);
    EXPECT_EQ(maps.primitiveElements.size(), 6u);
    ASSERT_EQ(copy->parts.size(), 2u);
    EXPECT_EQ(copy->parts[1]->materials, (BasicArray<uint32_t>{3, 4}));
    for (const auto& [sourceElement, copied] : maps.primitiveElements)
    {
        // Each copied element must sit at its source's index in its part and point back to the new
        // brick, not to the source.
        EXPECT_EQ(copied->index, sourceElement->index);
        EXPECT_EQ(copied->part->brick, copy.Get());
        EXPECT_EQ(copied->part->primitiveElements[copied->index], copied);
    }
}

TEST(Scene, BoxesAndClear)
{
    SceneFixture f;
    RefPointer<Scene> scene = f.NewScene();
    BoundingBox box;
    scene->GetBoundingBox(box, false);
    EXPECT_TRUE(box.IsAllZero());
    EXPECT_EQ(scene->GetScene(), scene.Get());
    EXPECT_EQ(scene->GetElementType(), BehaviorElement::kScene);
    scene->bricks.push_back(f.NewBrick(SyntheticPrimitive::Plate(1, 1, 1).Build().Get()));
    scene->Clear();
    EXPECT_TRUE(scene->bricks.empty());
    // The scene goes before the factory, and only after both are released is the count of live
    // objects expected to be zero.
    scene = nullptr;
    f.connect = nullptr;
    EXPECT_EQ(f.physics->LiveObjects(), 0);
}

} // namespace
} // namespace BRIK::SceneTest
