/*
 * Gives code that talks to the physics interface recording objects in place of a simulation, so
 * tests can inspect what was asked for. Each object adds itself to a shared counter when built,
 * starts with one reference, and leaves the counter when its last Release deletes it. Reading
 * LiveObjects once everything is released therefore shows what leaked.
 */
#pragma once

#include "bricklib/BrickPhysics.h"
#include "bricklib/TestPhysicsCounted.h"

#include <memory>

namespace BRIK::Testing
{

// The physics double of the brick physics: it makes the double's scenes (each on a world of its own unless
// one is given), bodies, compound shapes, geometries and joints, and counts how many of them are alive.
class TestBrickPhysics : public TestPhysicsCounted<BrickPhysics>
{
public:
    // The base is built before m_objects exists and writes through the ledger it receives at once,
    // so that ledger cannot be null or read from m_objects.
    TestBrickPhysics();

    void ReservedA() override {}
    void ReservedB() override {}
    // The world is untyped: pass only what GetNativeWorld of one of the double's scenes returned.
    PhysicsScene* CreateScene(void* world) override;
    PhysicsRigidElement* CreateRigidElement() override;
    // A placement's position in the array is the index later used to switch that solid on or off.
    PhysicsPrimitiveElement* CreatePrimitiveElement(const PhysicsGeometryPlacement* placements,
                                                    uint32_t count) override;
    PhysicsGeometryBox* CreateBoxGeometry(const Vector3& halfExtents) override;
    PhysicsGeometry* CreateOtherGeometryA(void*) override { return nullptr; }
    PhysicsGeometrySphere* CreateSphereGeometry(float radius) override;
    PhysicsGeometry* CreateOtherGeometryB(void*, void*, void*) override { return nullptr; }
    PhysicsGeometry* CreateOtherGeometryC(void*) override { return nullptr; }
    // Axes and pivots are in each body's own coordinates. A turn adds to the stored angle and
    // wraps it: 3.0 plus 0.5 becomes about -2.78.
    PhysicsHingeConnection* CreateHingeConnection(PhysicsRigidElement* a, const Vector3* axisA,
                                                  const Vector3* perpendicularA, const Vector3* pivotA,
                                                  PhysicsRigidElement* b, const Vector3* axisB,
                                                  const Vector3* perpendicularB,
                                                  const Vector3* pivotB) override;
    // The slider never moves: a step of 0.02 succeeds, 0.03 is refused.
    PhysicsSliderConnection* CreateSliderConnection(PhysicsRigidElement* a, const Vector3* axisA,
                                                    const Vector3* perpendicularA, const Vector3* pivotA,
                                                    PhysicsRigidElement* b, const Vector3* axisB,
                                                    const Vector3* perpendicularB,
                                                    const Vector3* pivotB) override;
    PhysicsConnection* CreateConnectionKind3(PhysicsRigidElement*, const Vector3*, const Vector3*,
                                             const Vector3*, PhysicsRigidElement*, const Vector3*,
                                             const Vector3*, const Vector3*) override
    {
        return nullptr;
    }
    PhysicsSlideHingeConnection*
    CreateSlideHingeConnection(PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA,
                               const Vector3* pivotA, PhysicsRigidElement* b, const Vector3* axisB,
                               const Vector3* perpendicularB, const Vector3* pivotB) override;
    // Only ball joints record springs; the other kinds answer AddSpring with 0.
    PhysicsBallConnection* CreateBallConnection(PhysicsRigidElement* a, const Vector3* axisA,
                                                const Vector3* perpendicularA, const Vector3* pivotA,
                                                PhysicsRigidElement* b, const Vector3* axisB,
                                                const Vector3* perpendicularB,
                                                const Vector3* pivotB) override;

    // Objects of the double alive now, this one not included.
    int32_t LiveObjects() const { return *m_objects; }
    int32_t boxesMade = 0;
    int32_t spheresMade = 0;
    int32_t worldsMade = 0;
    int32_t jointsMade = 0;

private:
    // Shared because an object released after this one still decrements the counter in its
    // destructor.
    std::shared_ptr<int32_t> m_objects;
};

} // namespace BRIK::Testing
