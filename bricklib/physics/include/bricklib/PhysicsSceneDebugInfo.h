#pragma once

#include "bricklib/Color.h"
#include "bricklib/IUnknown.h"
#include "bricklib/InterfaceId.h"
#include "bricklib/Vector3.h"

#include <cstdint>

namespace BRIK
{

// Coloured points, lines and triangles in world coordinates for a debug view, each kind one contiguous
// array that a reader walks from its first record (only when its count is not 0).
class PhysicsSceneDebugInfo : public IUnknown
{
public:
    struct Point
    {
        Vector3 position;
        Color color;
    };
    struct Line
    {
        Vector3 start;
        Vector3 end;
        Color color;
    };
    struct Triangle
    {
        Vector3 vertices[3];
        Vector3 normals[3];
        Color color;
    };

    virtual int32_t GetNumberOfPoints() = 0;
    virtual const Point* GetPoints() = 0;
    virtual int32_t GetNumberOfLines() = 0;
    virtual const Line* GetLines() = 0;
    virtual int32_t GetNumberOfTriangles() = 0;
    virtual const Triangle* GetTriangles() = 0;
};

static_assert(sizeof(PhysicsSceneDebugInfo::Point) == 28);
static_assert(sizeof(PhysicsSceneDebugInfo::Line) == 40);
static_assert(sizeof(PhysicsSceneDebugInfo::Triangle) == 88);

// The debug info answers to the physics scene's identifier: one definition of those sixteen bytes.
inline const InterfaceId& PhysicsSceneDebugInfoInterfaceId()
{
    return PhysicsSceneInterfaceId();
}

} // namespace BRIK
