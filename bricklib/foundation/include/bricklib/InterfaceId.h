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

// The identifiers of the physics joint interfaces, each built on first use and handed out by address.
const InterfaceId& PhysicsHingeConnectionInterfaceId();
const InterfaceId& PhysicsBallConnectionInterfaceId();

} // namespace BRIK
