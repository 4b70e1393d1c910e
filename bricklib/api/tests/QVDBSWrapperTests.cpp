/*
 * Checks that QVDBSBrickConnect makes the QVDBS wrapper types and that their pointers to public
 * objects start out null. The scene and the group are inspected as created. The brick, part and
 * element are first linked into a small tree and then copied, and the wrapper types are looked for
 * in the copy.
 */
#include "bricklib/CopyMaps.h"
#include "bricklib/QVDBSBrick.h"
#include "bricklib/QVDBSBrickConnect.h"
#include "bricklib/QVDBSBrickGroup.h"
#include "bricklib/QVDBSPart.h"
#include "bricklib/QVDBSPrimitiveElement.h"
#include "bricklib/QVDBSScene.h"
#include "bricklib/SyntheticPrimitive.h"
#include "bricklib/TestBrickPhysics.h"

#include <gtest/gtest.h>

namespace
{

using namespace BRIK;

TEST(QVDBSBrickConnect, MakesWrapperObjectsWithoutBackPointers)
{
    RefPointer<Testing::TestBrickPhysics> physics(new Testing::TestBrickPhysics());
    physics->Release();
    RefPointer<BrickConnect> connect(new QVDBSBrickConnect(physics.Get()));
    RefPointer<Scene> scene(connect->CreateScene(static_cast<void*>(nullptr)));
    auto* wrappedScene = dynamic_cast<QVDBSScene*>(scene.Get());
    ASSERT_TRUE(wrappedScene);
    EXPECT_EQ(wrappedScene->owner, nullptr);
    RefPointer<BrickGroup> group(connect->CreateBrickGroup(scene.Get()));
    ASSERT_TRUE(dynamic_cast<QVDBSBrickGroup*>(group.Get()));
    EXPECT_EQ(static_cast<QVDBSBrickGroup*>(group.Get())->publicGroup, nullptr);

    RefPointer<Primitive> plate = Testing::SyntheticPrimitive::Plate(3, 1, 1).Build();
    RefPointer<Brick> brick(connect->CreateBrick(3));
    RefPointer<Part> part(connect->CreatePart(plate.Get()));
    // Both links must be set before the copy is made, since the checks below reach the part and
    // the element through the copied brick's lists.
    part->SetBrick(brick.Get());
    RefPointer<PrimitiveElement> element(connect->CreatePrimitiveElement(plate.Get(), 0, Matrix3D()));
    element->SetPart(part.Get());

    CopyMaps maps;
    // Looking at the copy instead of the originals shows that CopyBrick keeps the wrapper types on
    // all three levels.
    RefPointer<Brick> copy(connect->CopyBrick(brick.Get(), maps));
    auto* wrappedBrick = dynamic_cast<QVDBSBrick*>(copy.Get());
    ASSERT_TRUE(wrappedBrick);
    EXPECT_EQ(wrappedBrick->publicBrick, nullptr);
    auto* wrappedPart = dynamic_cast<QVDBSPart*>(copy->parts[0].Get());
    ASSERT_TRUE(wrappedPart);
    EXPECT_EQ(wrappedPart->publicBrick, nullptr);
    EXPECT_EQ(wrappedPart->partIndex, 0u);
    auto* wrappedElement = dynamic_cast<QVDBSPrimitiveElement*>(copy->parts[0]->primitiveElements[0].Get());
    ASSERT_TRUE(wrappedElement);
    EXPECT_EQ(wrappedElement->publicBrick, nullptr);
}

} // namespace
