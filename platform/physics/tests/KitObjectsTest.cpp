/*
 * Exercises the physics kit's building blocks without stepping a world: system start and stop,
 * reference counts, shape bounds, hull geometry, tree code reuse and rigid body defaults. Objects
 * start with one reference owned by their creator, and containers add their own, so each test
 * gives back what it created. The base system, error handler and memory system are process-wide,
 * so the first test stops what it started and the memory test compares against a figure taken at
 * its start.
 */
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkMemorySystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpCapsuleShape.h"
#include "platform/physics/hkpConvexVerticesShape.h"
#include "platform/physics/hkpCylinderShape.h"
#include "platform/physics/hkpGeometryUtility.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpMoppBvTreeShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpTransformShape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Uses an identity transform and zero tolerance, so the box is the shape's own extent, convex
// radius included. The checks are EXPECTs, so one wrong shape reports all its bad coordinates
// under its label and the test goes on.
void ExpectBounds(const hkpShape& shape, const hkVector4& lo, const hkVector4& hi, const char* what)
{
    hkAabb box;
    shape.getAabb(hkTransform::getIdentity(), 0.0f, box);
    EXPECT_NEAR(box.m_min.x, lo.x, 1e-5f) << what;
    EXPECT_NEAR(box.m_min.y, lo.y, 1e-5f) << what;
    EXPECT_NEAR(box.m_min.z, lo.z, 1e-5f) << what;
    EXPECT_NEAR(box.m_max.x, hi.x, 1e-5f) << what;
    EXPECT_NEAR(box.m_max.y, hi.y, 1e-5f) << what;
    EXPECT_NEAR(box.m_max.z, hi.z, 1e-5f) << what;
}
} // namespace

TEST(KitBaseSystem, StartsOnceAndRoutesErrorsToItsSink)
{
    std::vector<std::pair<uint32_t, std::string>> reports;
    // The sink captures a local vector by reference, so the system has to be stopped before this
    // test returns.
    ASSERT_TRUE(
        hkBaseSystem::init([&reports](uint32_t id, const char* text) { reports.emplace_back(id, text); }));
    // A second start is refused and leaves the first sink in place: the report of 7 below still
    // reaches the vector despite the null passed here.
    EXPECT_FALSE(hkBaseSystem::init(nullptr));
    EXPECT_TRUE(hkBaseSystem::isInitialized());
    EXPECT_TRUE(hkError::getInstance().report(7, "seven"));
    // Disabling works per id: 8 is dropped and report returns false, so only the entry for 7 is
    // stored.
    hkError::getInstance().setEnabled(8, false);
    EXPECT_FALSE(hkError::getInstance().report(8, "silenced"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(7u, std::string("seven")));
    EXPECT_TRUE(hkBaseSystem::quit());
    EXPECT_FALSE(hkBaseSystem::quit());
    // Id 7 was never disabled, so the false result here comes from the stop alone.
    EXPECT_FALSE(hkError::getInstance().report(7, "after the stop"));
    EXPECT_EQ(reports.size(), 1u);
}

TEST(KitObjects, ReferenceCountsAndMemoryFigures)
{
    hkMemorySystem& memory = hkMemorySystem::getInstance();
    // Memory still held by anything else in the process is part of this baseline, so only
    // differences from it are meaningful.
    const uint64_t before = memory.getStatistics().inUse;
    hkpBoxShape* box = new hkpBoxShape(hkVector4(1, 1, 1));
    EXPECT_EQ(box->getReferenceCount(), 1);
    EXPECT_GT(memory.getStatistics().inUse, before);
    const hkpShape* children[] = {box, box};
    hkpListShape* list = new hkpListShape(children, 2);
    // The list takes one reference per entry, even for the same child twice: 1 from the creator
    // plus 2 makes 3.
    EXPECT_EQ(box->getReferenceCount(), 3);
    box->removeReference();
    EXPECT_EQ(box->getReferenceCount(), 2);
    // Dropping the last reference to the list also releases its two on the box, which destroys the
    // box and brings the in-use figure back to the baseline.
    list->removeReference();
    const hkMemorySystem::Statistics after = memory.getStatistics();
    EXPECT_EQ(after.inUse, before);
    EXPECT_EQ(after.available, after.allocated - after.inUse);
    EXPECT_GT(after.allocated, before);
}

TEST(KitShapes, ConvexRadiusLiesOutsideTheCore)
{
    const float r = 0.05f;
    hkpBoxShape* box = new hkpBoxShape(hkVector4(0.5f, 1, 2), r);
    // The radius widens the half extents on each axis: 0.5 + 0.05 gives 0.55 in x.
    ExpectBounds(*box, hkVector4(-0.5f - r, -1 - r, -2 - r), hkVector4(0.5f + r, 1 + r, 2 + r), "box");
    hkpSphereShape* sphere = new hkpSphereShape(2);
    ExpectBounds(*sphere, hkVector4(-2, -2, -2), hkVector4(2, 2, 2), "sphere");
    hkpCapsuleShape* capsule = new hkpCapsuleShape(hkVector4(0, 0, 0), hkVector4(3, 0, 0), 0.5f);
    ExpectBounds(*capsule, hkVector4(-0.5f, -0.5f, -0.5f), hkVector4(3.5f, 0.5f, 0.5f), "capsule");
    hkpCylinderShape* cylinder = new hkpCylinderShape(hkVector4(0, 0, 0), hkVector4(0, 0, 4), 1.0f, r);
    // The radius is added past the end caps as well as around the side, so z runs from -0.05 to
    // 4.05 and x from -1.05 to 1.05.
    ExpectBounds(*cylinder, hkVector4(-1 - r, -1 - r, -r), hkVector4(1 + r, 1 + r, 4 + r), "cylinder");
    const std::vector<hkVector4> corners = {hkVector4(-1, -1, -1), hkVector4(1, -1, -1), hkVector4(-1, 1, -1),
                                            hkVector4(1, 1, -1),   hkVector4(-1, -1, 1), hkVector4(1, -1, 1),
                                            hkVector4(-1, 1, 1),   hkVector4(1, 1, 1)};
    hkpConvexVerticesShape* hull = new hkpConvexVerticesShape(corners, r);
    // A cube's surface is 12 triangles, but coplanar ones share a plane, leaving one equation per
    // face.
    EXPECT_EQ(hull->getPlaneEquations().size(), 6u);
    ExpectBounds(*hull, hkVector4(-1 - r, -1 - r, -1 - r), hkVector4(1 + r, 1 + r, 1 + r), "hull");
    hkpTransformShape* moved =
        new hkpTransformShape(box, hkTransform(hkRotation::getIdentity(), hkVector4(10, 0, 0)));
    // The child's radius survives the move: 10 - 0.5 - 0.05 gives 9.45 as the lower x bound.
    ExpectBounds(*moved, hkVector4(9.5f - r, -1 - r, -2 - r), hkVector4(10.5f + r, 1 + r, 2 + r),
                 "transform");
    for (hkpShape* shape : std::vector<hkpShape*>{box, sphere, capsule, cylinder, hull, moved})
        shape->removeReference();
}

TEST(KitShapes, HullAndPlanesRoundTrip)
{
    // The fifth point lies inside the tetrahedron of the other four (its coordinates sum to 0.3,
    // below 1), so the hull drops it and keeps 4 vertices and 4 planes. Going back, each three of
    // those planes meet in one corner, which gives 4 again.
    std::vector<hkVector4> points = {hkVector4(0, 0, 0), hkVector4(1, 0, 0), hkVector4(0, 1, 0),
                                     hkVector4(0, 0, 1), hkVector4(0.1f, 0.1f, 0.1f)};
    std::vector<hkVector4> vertices, planes;
    ASSERT_TRUE(hkpGeometryUtility::createConvexGeometry(points, vertices, planes));
    EXPECT_EQ(vertices.size(), 4u);
    EXPECT_EQ(planes.size(), 4u);
    EXPECT_EQ(hkpGeometryUtility::createVerticesFromPlaneEquations(planes).size(), 4u);
    // Two points span no volume, so no hull can be built and the call reports failure.
    EXPECT_FALSE(
        hkpGeometryUtility::createConvexGeometry({hkVector4(0, 0, 0), hkVector4(1, 0, 0)}, vertices, planes));
}

TEST(KitShapes, TreeOverAListKeepsItsCodeAndRefitsToOtherChildren)
{
    hkpBoxShape* small = new hkpBoxShape(hkVector4(1, 1, 1), 0.0f);
    const hkpShape* smallChildren[] = {small};
    hkpListShape* list = new hkpListShape(smallChildren, 1);
    hkpMoppCode* code = hkpMoppCode::build(list);
    ASSERT_NE(code, nullptr);
    hkpMoppBvTreeShape* tree = new hkpMoppBvTreeShape(list, code);
    EXPECT_FALSE(tree->wasRefitted());

    hkpBoxShape* large = new hkpBoxShape(hkVector4(2, 2, 2), 0.0f);
    const hkpShape* largeChildren[] = {large};
    hkpListShape* largeList = new hkpListShape(largeChildren, 1);
    // The code was built over the small list, but this list also has one child, so the code can
    // serve it with new bounds.
    hkpMoppBvTreeShape* reused = new hkpMoppBvTreeShape(largeList, code);
    EXPECT_EQ(reused->getMoppCode(), code);
    EXPECT_TRUE(reused->wasRefitted());
    // Refitted bounds belong to the tree, not to the shared code: the tree reads 2 while the code
    // keeps the 1 it was built with. Writing them into the code would spoil the first tree.
    EXPECT_EQ(reused->getLeafBounds()[0].m_max.x, 2.0f);
    EXPECT_EQ(code->getLeaves()[0].m_max.x, 1.0f);
    // One reference from the creator and one from each of the two trees.
    EXPECT_EQ(code->getReferenceCount(), 3);
    for (hkReferencedObject* object :
         std::vector<hkReferencedObject*>{small, list, code, tree, large, largeList, reused})
        object->removeReference();
}

TEST(KitBodies, DefaultsAndMotionTypes)
{
    hkpBoxShape* shape = new hkpBoxShape(hkVector4(1, 1, 1));
    hkpRigidBodyCinfo info;
    info.m_shape = shape;
    info.m_motionType = hkpMotion::MOTION_BOX_INERTIA;
    hkpRigidBody* body = new hkpRigidBody(info);
    EXPECT_EQ(shape->getReferenceCount(), 2);
    EXPECT_FLOAT_EQ(body->getFriction(), 0.5f);
    EXPECT_FLOAT_EQ(body->getLinearDamping(), 0.0f);
    EXPECT_FLOAT_EQ(body->getAngularDamping(), 0.05f);
    EXPECT_FLOAT_EQ(body->getGravityFactor(), 1.0f);
    EXPECT_GT(body->getInertiaDiagonal().x, 0.0f);
    // Pins the numeric values: an enumerator inserted ahead of these would shift them and fail
    // here.
    EXPECT_EQ(static_cast<int>(hkpMotion::MOTION_KEYFRAMED), 4);
    EXPECT_EQ(static_cast<int>(hkpMotion::MOTION_FIXED), 5);
    // Both values need more than 32 bits. Cut to 32, the property would read back as 5 and the
    // user data as 0x34567890.
    body->setUserData(0x1234567890ull);
    body->addProperty(2001, 0x100000005ull);
    EXPECT_EQ(body->getUserData(), 0x1234567890ull);
    EXPECT_EQ(body->getProperty(2001), 0x100000005ull);
    // A key that was not added reads as 0, so getProperty alone cannot tell it from a stored 0.
    EXPECT_EQ(body->getProperty(2002), 0u);
    body->setMotionType(hkpMotion::MOTION_FIXED);
    EXPECT_TRUE(body->isFixed());
    EXPECT_FALSE(body->isActive());
    // This is the body's only reference, as it was not added to a world. Destroying the body
    // returns its hold on the shape, taking the count from 2 to 1.
    body->removeReference();
    EXPECT_EQ(shape->getReferenceCount(), 1);
    shape->removeReference();
}
