#pragma once

#include <cstdint>

namespace BRIK
{

// Sixteen-byte identifier of an interface, compared byte for byte.
struct InterfaceId
{
    uint8_t bytes[16];
};

bool InterfaceIdEquals(const InterfaceId& a, const InterfaceId& b);

// The identifiers of the physics interfaces, each built on first use and handed out by address.
const InterfaceId& PhysicsHingeConnectionInterfaceId();
const InterfaceId& PhysicsBallConnectionInterfaceId();
const InterfaceId& BrickPhysicsInterfaceId();
const InterfaceId& PhysicsGeometryInterfaceId();
const InterfaceId& PhysicsGeometryBoxInterfaceId();
const InterfaceId& PhysicsGeometrySphereInterfaceId();
const InterfaceId& PhysicsPrimitiveElementInterfaceId();
const InterfaceId& PhysicsRigidElementInterfaceId();
const InterfaceId& PhysicsConnectionInterfaceId();
const InterfaceId& PhysicsSliderConnectionInterfaceId();
const InterfaceId& PhysicsSlideHingeConnectionInterfaceId();
const InterfaceId& HavokPhysicsGeometryInterfaceId();
const InterfaceId& PhysicsSnapshotInterfaceId();
const InterfaceId& PhysicsSceneInterfaceId();

} // namespace BRIK
