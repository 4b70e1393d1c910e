/*
 * Compares interface ids over all their bytes and hands out two fixed ids. These are
 * function-local statics, so they are ready even during other units' static initialisation and the
 * references stay valid afterwards.
 */
#include "bricklib/InterfaceId.h"

#include <cstring>

namespace BRIK
{

bool InterfaceIdEquals(const InterfaceId& a, const InterfaceId& b)
{
    return std::memcmp(a.bytes, b.bytes, sizeof(a.bytes)) == 0;
}

const InterfaceId& PhysicsHingeConnectionInterfaceId()
{
    static const InterfaceId id{
        {0x53, 0xCE, 0xD8, 0x54, 0x3D, 0xDD, 0x4C, 0xA8, 0xA8, 0x2C, 0xF1, 0xFE, 0x50, 0xB4, 0xA8, 0xA1}};
    return id;
}

const InterfaceId& PhysicsBallConnectionInterfaceId()
{
    static const InterfaceId id{
        {0x14, 0x6A, 0x69, 0xBB, 0x87, 0xDD, 0x43, 0x31, 0xAF, 0x4F, 0x14, 0xD2, 0xB3, 0xDC, 0xDE, 0x69}};
    return id;
}

} // namespace BRIK
