/*
 * Stands in for a physics engine by handing out simple recording objects instead of simulating.
 * Each create call makes one test object and passes it the same shared counter, m_objects, and the
 * calls for worlds, geometries and joints also raise a tally that a test can read. The four joint
 * calls go through MakeJoint, which packs both sides' axes and pivots into one frames record. The
 * objects come back as bare pointers, so the caller must take hold of them.
 */
#include "bricklib/TestBrickPhysics.h"

#include "bricklib/InterfaceId.h"
#include "bricklib/TestPhysicsConnection.h"
#include "bricklib/TestPhysicsGeometry.h"
#include "bricklib/TestPhysicsPrimitiveElement.h"
#include "bricklib/TestPhysicsRigidElement.h"
#include "bricklib/TestPhysicsScene.h"

namespace BRIK::Testing
{

// The factory gets a counter of its own, separate from m_objects, so that it isn't mixed up with
// the objects it makes.
TestBrickPhysics::TestBrickPhysics()
    : TestPhysicsCounted(std::make_shared<int32_t>(0), {&BrickPhysicsInterfaceId()}),
      m_objects(std::make_shared<int32_t>(0))
{
}

// A null world asks for a new one, numbered by the raised worldsMade; a given world is shared and
// leaves the tally alone. The pointer is untyped, so it must really point to a TestPhysicsWorld.
PhysicsScene* TestBrickPhysics::CreateScene(void* world)
{
    auto* shared = static_cast<TestPhysicsWorld*>(world);
    // Holds a reference to the world while the scene is being built.
    RefPointer<TestPhysicsWorld> own = shared ? shared : new TestPhysicsWorld(++worldsMade);
    return new TestPhysicsScene(m_objects, own.Get());
}

PhysicsRigidElement* TestBrickPhysics::CreateRigidElement()
{
    return new TestPhysicsRigidElement(m_objects);
}

PhysicsPrimitiveElement* TestBrickPhysics::CreatePrimitiveElement(const PhysicsGeometryPlacement* placements,
                                                                  uint32_t count)
{
    return new TestPhysicsPrimitiveElement(m_objects, placements, count);
}

PhysicsGeometryBox* TestBrickPhysics::CreateBoxGeometry(const Vector3& halfExtents)
{
    ++boxesMade;
    return new TestPhysicsGeometryBox(m_objects, PhysicsGeometryBoxInterfaceId(), halfExtents);
}

// Stores the radius in all three directions, which gives the scene the half extents of the cube
// around the sphere: a radius of 0.2 is tested as 0.2 by 0.2 by 0.2.
PhysicsGeometrySphere* TestBrickPhysics::CreateSphereGeometry(float radius)
{
    ++spheresMade;
    return new TestPhysicsGeometrySphere(m_objects, PhysicsGeometrySphereInterfaceId(),
                                         Vector3(radius, radius, radius));
}

namespace
{

// Shared by all joint calls, which differ only in the joint class, the kind and the interface id.
// The arguments for a come before those for b, and the two sides have the same types, so a swap
// would compile unnoticed.
template <class Joint>
Joint* MakeJoint(const std::shared_ptr<int32_t>& ledger, int32_t kind, const InterfaceId& id,
                 PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA,
                 const Vector3* pivotA, PhysicsRigidElement* b, const Vector3* axisB,
                 const Vector3* perpendicularB, const Vector3* pivotB)
{
    TestJointFrames frames;
    frames.Set(a, axisA, perpendicularA, pivotA, b, axisB, perpendicularB, pivotB);
    return new Joint(ledger, kind, id, frames);
}

} // namespace

PhysicsHingeConnection* TestBrickPhysics::CreateHingeConnection(
    PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA, const Vector3* pivotA,
    PhysicsRigidElement* b, const Vector3* axisB, const Vector3* perpendicularB, const Vector3* pivotB)
{
    // The tally covers every kind of joint together, not hinges alone.
    ++jointsMade;
    return MakeJoint<TestPhysicsHingeConnection>(m_objects, PhysicsConnection::kHinge,
                                                 PhysicsHingeConnectionInterfaceId(), a, axisA,
                                                 perpendicularA, pivotA, b, axisB, perpendicularB, pivotB);
}

PhysicsSliderConnection* TestBrickPhysics::CreateSliderConnection(
    PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA, const Vector3* pivotA,
    PhysicsRigidElement* b, const Vector3* axisB, const Vector3* perpendicularB, const Vector3* pivotB)
{
    ++jointsMade;
    return MakeJoint<TestPhysicsSliderConnection>(m_objects, PhysicsConnection::kSlider,
                                                  PhysicsSliderConnectionInterfaceId(), a, axisA,
                                                  perpendicularA, pivotA, b, axisB, perpendicularB, pivotB);
}

PhysicsSlideHingeConnection* TestBrickPhysics::CreateSlideHingeConnection(
    PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA, const Vector3* pivotA,
    PhysicsRigidElement* b, const Vector3* axisB, const Vector3* perpendicularB, const Vector3* pivotB)
{
    ++jointsMade;
    return MakeJoint<TestPhysicsSlideHingeConnection>(
        m_objects, PhysicsConnection::kSlideHinge, PhysicsSlideHingeConnectionInterfaceId(), a, axisA,
        perpendicularA, pivotA, b, axisB, perpendicularB, pivotB);
}

PhysicsBallConnection* TestBrickPhysics::CreateBallConnection(
    PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA, const Vector3* pivotA,
    PhysicsRigidElement* b, const Vector3* axisB, const Vector3* perpendicularB, const Vector3* pivotB)
{
    ++jointsMade;
    return MakeJoint<TestPhysicsBallConnection>(m_objects, PhysicsConnection::kBall,
                                                PhysicsBallConnectionInterfaceId(), a, axisA, perpendicularA,
                                                pivotA, b, axisB, perpendicularB, pivotB);
}

} // namespace BRIK::Testing
