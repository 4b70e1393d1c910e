/*
 * Checks that scaling and placing a collision shape gives the right kind of shape, the right
 * numbers and the right reference counts, then checks the conversions between engine and kit
 * vectors, quaternions and rotations. Each shape test builds a source with new, passes it to
 * PeUtilities::TransformAndScaleShape and casts the result only once its type is known. The
 * returned pointer carries a reference that the caller must release, even when it is the source
 * shape itself. The fixture compares the kit memory in use at both ends of a test, so a forgotten
 * removeReference fails it just as a wrong number does.
 */
#include "kynphysics/PeUtilities.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkMemorySystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpCapsuleShape.h"
#include "platform/physics/hkpConvexListShape.h"
#include "platform/physics/hkpConvexTransformShape.h"
#include "platform/physics/hkpConvexTranslateShape.h"
#include "platform/physics/hkpConvexVerticesShape.h"
#include "platform/physics/hkpCylinderShape.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpMoppBvTreeShape.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpTransformShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A placement without rotation, so a test can tell the wrapper chosen for a moved shape from the
// one chosen for a turned shape.
hkTransform Translation(float x, float y, float z)
{
    return hkTransform(hkRotation::getIdentity(), hkVector4(x, y, z));
}

hkTransform QuarterTurnAboutY(float x = 0.0f)
{
    // The quaternion is given as x, y, z, w and holds half the angle: sin 45 = cos 45 = sqrt(0.5),
    // about 0.7071, which makes a turn of 90 degrees.
    const float h = std::sqrt(0.5f);
    return hkTransform(hkQuaternion(0.0f, h, 0.0f, h), hkVector4(x, 0.0f, 0.0f));
}

std::vector<hkVector4> Cube(float half)
{
    std::vector<hkVector4> corners;
    // Bits 0, 1 and 2 of i pick the sign of x, y and z, so the eight values give each corner once;
    // i = 5 gives (half, -half, half).
    for (int i = 0; i < 8; ++i)
        corners.emplace_back(i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half);
    return corners;
}

// Every case starts and ends with the same kit memory in use, so a lost or extra reference shows up.
struct ShapeFixture : ::testing::Test
{
    void SetUp() override
    {
        // The callback copies each kit report into the list in order of arrival, so a test can ask
        // for exactly one warning or for none.
        hkBaseSystem::init([this](uint32_t id, const char* text) { reports.emplace_back(id, text); });
        // Taken after init, so memory the kit holds from its own start does not count against the
        // test.
        baseline = hkMemorySystem::getInstance().getStatistics().inUse;
    }
    void TearDown() override
    {
        // Read before quit, to compare with the figure taken after init. TearDown also runs after
        // a failed ASSERT, so a test cut short before its releases may report leftover objects as
        // a second failure.
        EXPECT_EQ(hkMemorySystem::getInstance().getStatistics().inUse, baseline) << "kit objects left behind";
        hkBaseSystem::quit();
    }
    uint64_t baseline = 0;
    std::vector<std::pair<uint32_t, std::string>> reports;
};
} // namespace

TEST_F(ShapeFixture, UnscaledUnmovedShapeComesBackWithOneMoreReference)
{
    hkpSphereShape* sphere = new hkpSphereShape(0.5f);
    const hkpShape* same = PeUtilities::TransformAndScaleShape(sphere, 1.0f, hkTransform::getIdentity());
    EXPECT_EQ(same, sphere);
    // One reference from new and one added for the caller. The release that follows drops only the
    // caller's share, so the sphere lives on for the second call.
    EXPECT_EQ(sphere->getReferenceCount(), 2);
    same->removeReference();
    // A rotation within the tolerance and a translation within float epsilon are no placement either.
    const hkTransform nearly(hkQuaternion(0.0f, 0.0004f, 0.0f, 1.0f), hkVector4(0.0001f, 0.0f, 0.0f));
    // The quaternion turns by about 0.0008 radian and the scale is off by a millionth. The
    // translation's squared length is 1e-8, below FLT_EPSILON (about 1.19e-7), although the length
    // itself is not.
    same = PeUtilities::TransformAndScaleShape(sphere, 1.000001f, nearly);
    EXPECT_EQ(same, sphere);
    same->removeReference();
    EXPECT_EQ(sphere->getReferenceCount(), 1);
    sphere->removeReference();
}

TEST_F(ShapeFixture, ScaledSphereWithATranslationIsWrappedAtTheScaledPlace)
{
    hkpSphereShape* sphere = new hkpSphereShape(0.5f);
    const hkpShape* result = PeUtilities::TransformAndScaleShape(sphere, 2.0f, Translation(1, 0, 0));
    ASSERT_EQ(result->getType(), hkpShapeType::CONVEX_TRANSFORM);
    const auto* wrapper = static_cast<const hkpConvexTransformShape*>(result);
    // The translation is scaled along with the shape: 1 * 2 = 2.
    EXPECT_EQ(wrapper->getTransform().translation, hkVector4(2, 0, 0));
    ASSERT_EQ(wrapper->getChildShape()->getType(), hkpShapeType::SPHERE);
    EXPECT_FLOAT_EQ(static_cast<const hkpSphereShape*>(wrapper->getChildShape())->getRadius(), 1.0f);
    // The wrapper must be the only owner of the new sphere. A count of 2 would mean that the
    // reference from its creation was never given up, and the sphere would outlive the wrapper.
    EXPECT_EQ(wrapper->getChildShape()->getReferenceCount(), 1);
    EXPECT_EQ(result->getReferenceCount(), 1);
    // The radius went from 0.5 to 1 on a new sphere, so the source keeps its size and its single
    // reference.
    EXPECT_EQ(sphere->getReferenceCount(), 1);
    result->removeReference();
    sphere->removeReference();
}

TEST_F(ShapeFixture, ScaledBoxKeepsItsConvexRadius)
{
    hkpBoxShape* box = new hkpBoxShape(hkVector4(2, 2, 2), 0.05f);
    const hkpShape* result = PeUtilities::TransformAndScaleShape(box, 0.5f, hkTransform::getIdentity());
    ASSERT_EQ(result->getType(), hkpShapeType::BOX);
    // Only the half extents scale, 2 * 0.5 = 1; the convex radius is compared with its original
    // 0.05, not with 0.025.
    EXPECT_EQ(static_cast<const hkpBoxShape*>(result)->getHalfExtents(), hkVector4(1, 1, 1));
    EXPECT_FLOAT_EQ(static_cast<const hkpBoxShape*>(result)->getRadius(), 0.05f);
    result->removeReference();

    // With a rotation the scaled box sits in a transform wrapper with the scaled translation.
    result = PeUtilities::TransformAndScaleShape(box, 0.5f, QuarterTurnAboutY(4.0f));
    // A box gets the general transform wrapper, while the sphere above got the convex one. Code
    // that casts the result has to look at the type first.
    ASSERT_EQ(result->getType(), hkpShapeType::TRANSFORM);
    const auto* wrapper = static_cast<const hkpTransformShape*>(result);
    EXPECT_FLOAT_EQ(wrapper->getTransform().translation.x, 2.0f);
    // For a turn about y, entry (0, 2) is the sine of the angle, so 90 degrees gives 1 and a turn
    // the wrong way would give -1.
    EXPECT_NEAR(wrapper->getTransform().rotation(0, 2), 1.0f, 1e-6f);
    result->removeReference();
    EXPECT_EQ(box->getReferenceCount(), 1);
    box->removeReference();
}

TEST_F(ShapeFixture, ShapesThatCannotScaleKeepTheirSize)
{
    hkpCapsuleShape* capsule = new hkpCapsuleShape(hkVector4(0, 0, 0), hkVector4(0, 1, 0), 0.5f);
    const hkpShape* result = PeUtilities::TransformAndScaleShape(capsule, 2.0f, hkTransform::getIdentity());
    // With no scaling possible and no placement asked for, the source itself comes back, so the
    // caller now holds two references to the same capsule.
    EXPECT_EQ(result, capsule);
    EXPECT_EQ(capsule->getReferenceCount(), 2);
    result->removeReference();
    // Placed, the unscaled capsule is wrapped and the caller keeps its own reference.
    result = PeUtilities::TransformAndScaleShape(capsule, 2.0f, Translation(0, 3, 0));
    ASSERT_EQ(result->getType(), hkpShapeType::TRANSFORM);
    EXPECT_EQ(static_cast<const hkpTransformShape*>(result)->getChildShape(), capsule);
    // One reference is the test's and one the wrapper's. Releasing the wrapper must give its share
    // back, which the count of 1 below confirms.
    EXPECT_EQ(capsule->getReferenceCount(), 2);
    result->removeReference();
    EXPECT_EQ(capsule->getReferenceCount(), 1);
    capsule->removeReference();
}

TEST_F(ShapeFixture, ListOfBoxes)
{
    hkpBoxShape* boxes[3] = {new hkpBoxShape(hkVector4(1, 1, 1)), new hkpBoxShape(hkVector4(1, 2, 1)),
                             new hkpBoxShape(hkVector4(3, 1, 1))};
    const hkpShape* children[] = {boxes[0], boxes[1], boxes[2]};
    hkpListShape* list = new hkpListShape(children, 3);
    // The list holds its own references, so dropping the creation references here leaves it the
    // sole owner and one release of the list frees the boxes too.
    for (hkpBoxShape* box : boxes)
        box->removeReference();

    const hkpShape* scaled = PeUtilities::TransformAndScaleShape(list, 2.0f, hkTransform::getIdentity());
    ASSERT_EQ(scaled->getType(), hkpShapeType::LIST);
    const auto* scaledList = static_cast<const hkpListShape*>(scaled);
    ASSERT_EQ(scaledList->getNumChildShapes(), 3);
    // Child 1 must still be the second box, (1, 2, 1) * 2 = (2, 4, 2). Its uneven sides would show
    // a swapped order or a swapped axis.
    EXPECT_EQ(static_cast<const hkpBoxShape*>(scaledList->getChildShape(1))->getHalfExtents(),
              hkVector4(2, 4, 2));
    for (int32_t key = 0; key < 3; ++key)
        EXPECT_EQ(scaledList->getChildShape(key)->getReferenceCount(), 1);
    scaled->removeReference();

    const hkpShape* moved = PeUtilities::TransformAndScaleShape(list, 1.0f, Translation(5, 0, 0));
    // At scale 1 the children need no rebuilding: the whole list is shared under one wrapper,
    // which accounts for its second reference.
    ASSERT_EQ(moved->getType(), hkpShapeType::TRANSFORM);
    EXPECT_EQ(static_cast<const hkpTransformShape*>(moved)->getChildShape(), list);
    EXPECT_EQ(list->getReferenceCount(), 2);
    moved->removeReference();
    EXPECT_EQ(list->getReferenceCount(), 1);
    list->removeReference();
}

TEST_F(ShapeFixture, ConvexListStaysConvexAndOneChildComesBackAlone)
{
    hkpSphereShape* a = new hkpSphereShape(1.0f);
    hkpSphereShape* b = new hkpSphereShape(2.0f);
    const hkpShape* pair[] = {a, b};
    hkpConvexListShape* convex = new hkpConvexListShape(pair, 2);
    const hkpShape* scaled = PeUtilities::TransformAndScaleShape(convex, 3.0f, hkTransform::getIdentity());
    EXPECT_EQ(scaled->getType(), hkpShapeType::CONVEX_LIST);
    scaled->removeReference();
    // The spheres survive this release because the test still holds the references from new; the
    // first of them goes into the next list.
    convex->removeReference();

    const hkpShape* single[] = {a};
    hkpListShape* one = new hkpListShape(single, 1);
    scaled = PeUtilities::TransformAndScaleShape(one, 3.0f, hkTransform::getIdentity());
    // A list of one child is dropped on scaling and its scaled child returned bare, so a caller
    // cannot count on getting a list back for a list.
    ASSERT_EQ(scaled->getType(), hkpShapeType::SPHERE);
    EXPECT_FLOAT_EQ(static_cast<const hkpSphereShape*>(scaled)->getRadius(), 3.0f);
    scaled->removeReference();
    one->removeReference();
    a->removeReference();
    b->removeReference();
}

TEST_F(ShapeFixture, TreeOverAListReusesItsCodeAndRefits)
{
    hkpBoxShape* box = new hkpBoxShape(hkVector4(1, 1, 1), 0.0f);
    hkpBoxShape* far = new hkpBoxShape(hkVector4(2, 1, 1), 0.0f);
    const hkpShape* children[] = {box, far};
    hkpListShape* list = new hkpListShape(children, 2);
    // From here the boxes belong to the list, and after the two releases further down the list and
    // the code belong to the tree. Releasing the tree at the end then frees them all.
    box->removeReference();
    far->removeReference();
    hkpMoppCode* code = hkpMoppCode::build(list);
    hkpMoppBvTreeShape* tree = new hkpMoppBvTreeShape(list, code);
    list->removeReference();
    code->removeReference();

    const hkpShape* scaled = PeUtilities::TransformAndScaleShape(tree, 2.0f, hkTransform::getIdentity());
    ASSERT_EQ(scaled->getType(), hkpShapeType::MOPP);
    const auto* scaledTree = static_cast<const hkpMoppBvTreeShape*>(scaled);
    // The code is shared, not rebuilt: the same pointer, held once by each tree. The bounds
    // therefore have to be refitted to the larger children, which the next checks cover.
    EXPECT_EQ(scaledTree->getMoppCode(), code);
    EXPECT_EQ(code->getReferenceCount(), 2);
    EXPECT_TRUE(scaledTree->wasRefitted());
    // Leaf 1 belongs to the second box: half extent 2 * 2 = 4, with no convex radius to add.
    EXPECT_EQ(scaledTree->getLeafBounds()[1].m_max.x, 4.0f);
    EXPECT_EQ(scaledTree->getShapeCollection()->getReferenceCount(), 1);
    hkAabb bounds;
    scaled->getAabb(hkTransform::getIdentity(), 0.0f, bounds);
    EXPECT_FLOAT_EQ(bounds.m_max.x, 4.0f);
    scaled->removeReference();
    tree->removeReference();
}

TEST_F(ShapeFixture, ConvexVerticesScaleByTheirPlanes)
{
    hkpConvexVerticesShape* cube = new hkpConvexVerticesShape(Cube(1.0f), 0.05f);
    const hkpShape* scaled = PeUtilities::TransformAndScaleShape(cube, 2.0f, hkTransform::getIdentity());
    // For the unit cube the new face distance is (1 + 0.05) * 2 - 0.05 = 2.05, and the bounds add
    // the radius of 0.05 again, giving 2.1.
    ASSERT_EQ(scaled->getType(), hkpShapeType::CONVEX_VERTICES);
    hkAabb bounds;
    scaled->getAabb(hkTransform::getIdentity(), 0.0f, bounds);
    // Each face moves to (distance + r) * 2 - r from the centre, the radius staying outside.
    EXPECT_NEAR(bounds.m_max.x, (1.0f + 0.05f) * 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(static_cast<const hkpConvexVerticesShape*>(scaled)->getRadius(), 0.05f);
    scaled->removeReference();

    // Unrotated, the scaled hull is translated; rotated, it is transformed.
    scaled = PeUtilities::TransformAndScaleShape(cube, 2.0f, Translation(1, 0, 0));
    ASSERT_EQ(scaled->getType(), hkpShapeType::CONVEX_TRANSLATE);
    EXPECT_EQ(static_cast<const hkpConvexTranslateShape*>(scaled)->getTranslation(), hkVector4(2, 0, 0));
    scaled->removeReference();
    scaled = PeUtilities::TransformAndScaleShape(cube, 1.0f, QuarterTurnAboutY());
    EXPECT_EQ(scaled->getType(), hkpShapeType::CONVEX_TRANSFORM);
    scaled->removeReference();
    // None of the scalings above may have raised a kit warning; the next test shows the case that
    // does.
    EXPECT_TRUE(reports.empty());
    cube->removeReference();
}

TEST_F(ShapeFixture, HullShrunkTooFarStaysUnscaledWithTheKitWarning)
{
    // A tiny hull with a large radius: scaling the planes by a small factor turns every face inside out.
    hkpConvexVerticesShape* hull = new hkpConvexVerticesShape(Cube(0.01f), 0.5f);
    // The face distance would become (0.01 + 0.5) * 0.001 - 0.5, about -0.4995. A negative
    // distance leaves no hull, so the source is returned with one more reference.
    const hkpShape* result = PeUtilities::TransformAndScaleShape(hull, 0.001f, hkTransform::getIdentity());
    EXPECT_EQ(result, hull);
    // An ASSERT, because the lines below index the first report and would read past the end of an
    // empty list.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, 0x447f32f6u);
    EXPECT_NE(reports[0].second.find("hkpShapeShrinker"), std::string::npos);
    result->removeReference();
    EXPECT_EQ(hull->getReferenceCount(), 1);
    hull->removeReference();
}

TEST_F(ShapeFixture, WrapperScalesItsChildWithTheCombinedPlacement)
{
    hkpSphereShape* sphere = new hkpSphereShape(1.0f);
    hkpConvexTranslateShape* moved = new hkpConvexTranslateShape(sphere, hkVector4(1, 0, 0));
    sphere->removeReference();
    const hkpShape* result = PeUtilities::TransformAndScaleShape(moved, 2.0f, Translation(0, 3, 0));
    ASSERT_EQ(result->getType(), hkpShapeType::CONVEX_TRANSFORM);
    // The two translations are added before scaling, (1, 3, 0) * 2 = (2, 6, 0), and one wrapper
    // replaces what could have been a nest of two.
    EXPECT_EQ(static_cast<const hkpConvexTransformShape*>(result)->getTransform().translation,
              hkVector4(2, 6, 0));
    result->removeReference();

    hkpCylinderShape* cylinder = new hkpCylinderShape(hkVector4(0, 0, 0), hkVector4(0, 2, 0), 0.5f);
    result = PeUtilities::TransformAndScaleShape(cylinder, 2.0f, hkTransform::getIdentity());
    ASSERT_EQ(result->getType(), hkpShapeType::CYLINDER);
    // Unlike the capsule, a cylinder does scale: the end point goes from 2 to 4 and the radius
    // from 0.5 to 1.
    EXPECT_EQ(static_cast<const hkpCylinderShape*>(result)->getVertex(1), hkVector4(0, 4, 0));
    EXPECT_FLOAT_EQ(static_cast<const hkpCylinderShape*>(result)->getCylinderRadius(), 1.0f);
    result->removeReference();
    cylinder->removeReference();
    moved->removeReference();
}

TEST(PeUtilitiesConversions, QuaternionOrderAndRotation)
{
    // The engine order is w, x, y, z and the kit order x, y, z, w. The one negative component is
    // y, so it must move from third place to second, and a plain copy would fail.
    const NiQuaternion engine(0.5f, 0.5f, -0.5f, 0.5f);
    const hkQuaternion kit = PeUtilities::ConvertNiQuaternionToHkQuaternion(engine);
    EXPECT_EQ(kit, hkQuaternion(0.5f, -0.5f, 0.5f, 0.5f));
    const NiQuaternion back = PeUtilities::ConvertHkQuaternionToNiQuaternion(kit);
    EXPECT_EQ(back.GetW(), 0.5f);
    EXPECT_EQ(back.GetY(), -0.5f);
    const hkVector4 v = PeUtilities::ConvertNiPoint3ToHkVector4(NiPoint3(1, 2, 3));
    EXPECT_EQ(v, hkVector4(1, 2, 3, 0));
    // The fourth component, 9 here, has no place in an engine point and is dropped.
    const NiPoint3 p = PeUtilities::ConvertHkVector4ToNiPoint3(hkVector4(4, 5, 6, 9));
    EXPECT_EQ(p.z, 6.0f);

    // A quaternion a little off unit length still gives an orthonormal matrix.
    const hkRotation r = PeUtilities::ConvertNiQuaternionToHkRotation(NiQuaternion(1.01f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(r.isOrthonormal(1e-5f));
    const NiQuaternion turned =
        PeUtilities::ConvertHkRotationToNiQuaternion(PeUtilities::ConvertNiQuaternionToHkRotation(engine));
    // A quaternion and its negative describe the same rotation, so these checks pin the sign as
    // well as the values of the round trip.
    EXPECT_NEAR(turned.GetW(), 0.5f, 1e-6f);
    EXPECT_NEAR(turned.GetX(), 0.5f, 1e-6f);
    EXPECT_NEAR(turned.GetY(), -0.5f, 1e-6f);
    EXPECT_NEAR(turned.GetZ(), 0.5f, 1e-6f);
}
