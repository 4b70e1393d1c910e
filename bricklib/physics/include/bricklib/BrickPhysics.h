#pragma once

#include "bricklib/IUnknown.h"

#include <cstdint>

namespace BRIK
{

class PhysicsBallConnection;
class PhysicsConnection;
class PhysicsGeometry;
class PhysicsGeometryBox;
class PhysicsGeometrySphere;
class PhysicsHingeConnection;
class PhysicsPrimitiveElement;
class PhysicsRigidElement;
class PhysicsScene;
class PhysicsSlideHingeConnection;
class PhysicsSliderConnection;
struct PhysicsGeometryPlacement;
struct Vector3;

// The one maker of the library's physics objects. Every object made carries one reference for the caller,
// or is null when it cannot be made. Joints take side A's body and frame, then side B's, each frame in its
// own body's coordinates.
class BrickPhysics : public IUnknown
{
public:
    virtual void ReservedA() = 0;
    virtual void ReservedB() = 0;
    // Over the given physics-kit world, or over a world of its own when null.
    virtual PhysicsScene* CreateScene(void* world) = 0;
    virtual PhysicsRigidElement* CreateRigidElement() = 0;
    // The solids are numbered in placement order; the caller keeps its references to the geometries.
    virtual PhysicsPrimitiveElement* CreatePrimitiveElement(const PhysicsGeometryPlacement* placements,
                                                            uint32_t count) = 0;
    virtual PhysicsGeometryBox* CreateBoxGeometry(const Vector3& halfExtents) = 0;
    virtual PhysicsGeometry* CreateOtherGeometryA(void* argument) = 0;
    virtual PhysicsGeometrySphere* CreateSphereGeometry(float radius) = 0;
    virtual PhysicsGeometry* CreateOtherGeometryB(void* first, void* second, void* third) = 0;
    virtual PhysicsGeometry* CreateOtherGeometryC(void* argument) = 0;
    virtual PhysicsHingeConnection* CreateHingeConnection(PhysicsRigidElement* a, const Vector3* axisA,
                                                          const Vector3* perpendicularA,
                                                          const Vector3* pivotA, PhysicsRigidElement* b,
                                                          const Vector3* axisB, const Vector3* perpendicularB,
                                                          const Vector3* pivotB) = 0;
    virtual PhysicsSliderConnection*
    CreateSliderConnection(PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA,
                           const Vector3* pivotA, PhysicsRigidElement* b, const Vector3* axisB,
                           const Vector3* perpendicularB, const Vector3* pivotB) = 0;
    virtual PhysicsConnection* CreateConnectionKind3(PhysicsRigidElement* a, const Vector3* axisA,
                                                     const Vector3* perpendicularA, const Vector3* pivotA,
                                                     PhysicsRigidElement* b, const Vector3* axisB,
                                                     const Vector3* perpendicularB,
                                                     const Vector3* pivotB) = 0;
    virtual PhysicsSlideHingeConnection*
    CreateSlideHingeConnection(PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA,
                               const Vector3* pivotA, PhysicsRigidElement* b, const Vector3* axisB,
                               const Vector3* perpendicularB, const Vector3* pivotB) = 0;
    virtual PhysicsBallConnection* CreateBallConnection(PhysicsRigidElement* a, const Vector3* axisA,
                                                        const Vector3* perpendicularA, const Vector3* pivotA,
                                                        PhysicsRigidElement* b, const Vector3* axisB,
                                                        const Vector3* perpendicularB,
                                                        const Vector3* pivotB) = 0;
};

// The library's one factory, with a reference for the caller: made by the first call (which also starts the
// physics kit unless someone else runs it) and shared by every later one; null when the kit cannot be
// started. The last release deletes it and stops the kit when this factory started it.
BrickPhysics* GetBrickPhysics();

} // namespace BRIK
