/*
 * Implements the BrickPhysics interface as a single reference-counted object whose only instance
 * data is its count. Callers work through the interface pointer: they obtain the factory from
 * GetBrickPhysics, ask it for scenes, elements, geometries and joints, and give it back with
 * Release. Some slots have inline bodies that do nothing or answer null, so a caller has to test
 * what it gets before using it. Whether the kit was started here is answered by a static function,
 * not from a field of the object.
 */
#pragma once

#include "bricklib/BrickPhysics.h"

#include <cstdint>

namespace BRIK
{

// The factory over the physics kit (see GetBrickPhysics). The joint kinds are made by the joints' own code;
// until then their slots, and the slots of the other geometry and joint kinds, make nothing.
class HavokBrickPhysics : public BrickPhysics
{
public:
    // The kit's warnings that stay silent.
    static constexpr uint32_t kSilencedWarnings[3] = {0x6E8D163Bu, 0x2FF8C16Du, 0x2FF8C16Cu};

    // Only sets the count to 1; starting the kit is no part of construction and has to be done
    // around it.
    HavokBrickPhysics() = default;
    // A copy would duplicate the count, although no holder had taken a reference to the new
    // object.
    HavokBrickPhysics(const HavokBrickPhysics&) = delete;
    HavokBrickPhysics& operator=(const HavokBrickPhysics&) = delete;

    int32_t QueryInterface(const InterfaceId& id, void** out) override;
    // Gives the count after the increment, so the first call on a new factory returns 2. The
    // increment is not atomic; threads sharing the factory must take turns.
    int32_t AddRef() override { return ++m_count; }
    int32_t Release() override;
    void ReservedA() override {}
    void ReservedB() override {}
    PhysicsScene* CreateScene(void* world) override;
    PhysicsRigidElement* CreateRigidElement() override;
    PhysicsPrimitiveElement* CreatePrimitiveElement(const PhysicsGeometryPlacement* placements,
                                                    uint32_t count) override;
    PhysicsGeometryBox* CreateBoxGeometry(const Vector3& halfExtents) override;
    // Null is the interface's answer for an object that cannot be made; the argument is ignored.
    PhysicsGeometry* CreateOtherGeometryA(void*) override { return nullptr; }
    PhysicsGeometrySphere* CreateSphereGeometry(float radius) override;
    PhysicsGeometry* CreateOtherGeometryB(void*, void*, void*) override { return nullptr; }
    PhysicsGeometry* CreateOtherGeometryC(void*) override { return nullptr; }
    // Axis, perpendicular and pivot share one type, so the compiler does not notice two of them
    // swapped; keep the interface's order.
    PhysicsHingeConnection* CreateHingeConnection(PhysicsRigidElement* a, const Vector3* axisA,
                                                  const Vector3* perpendicularA, const Vector3* pivotA,
                                                  PhysicsRigidElement* b, const Vector3* axisB,
                                                  const Vector3* perpendicularB,
                                                  const Vector3* pivotB) override;
    PhysicsSliderConnection* CreateSliderConnection(PhysicsRigidElement* a, const Vector3* axisA,
                                                    const Vector3* perpendicularA, const Vector3* pivotA,
                                                    PhysicsRigidElement* b, const Vector3* axisB,
                                                    const Vector3* perpendicularB,
                                                    const Vector3* pivotB) override;
    PhysicsConnection* CreateConnectionKind3(PhysicsRigidElement*, const Vector3*, const Vector3*,
                                             const Vector3*, PhysicsRigidElement*, const Vector3*,
                                             const Vector3*, const Vector3*) override
    {
        // No joint arises and neither element is touched, whatever the arguments.
        return nullptr;
    }
    PhysicsSlideHingeConnection*
    CreateSlideHingeConnection(PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA,
                               const Vector3* pivotA, PhysicsRigidElement* b, const Vector3* axisB,
                               const Vector3* perpendicularB, const Vector3* pivotB) override;
    PhysicsBallConnection* CreateBallConnection(PhysicsRigidElement* a, const Vector3* axisA,
                                                const Vector3* perpendicularA, const Vector3* pivotA,
                                                PhysicsRigidElement* b, const Vector3* axisB,
                                                const Vector3* perpendicularB,
                                                const Vector3* pivotB) override;

    int32_t GetCount() const { return m_count; }
    // Whether the live factory started the kit (and so stops it).
    static bool StartedKit();

private:
    // Private, so outside code can neither delete the factory nor place one on the stack; its life
    // ends through Release.
    ~HavokBrickPhysics() override;

    // Starts at the maker's own reference, which passes to the first caller without an AddRef.
    int32_t m_count = 1;
};

} // namespace BRIK
