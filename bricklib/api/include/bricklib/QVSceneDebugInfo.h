#pragma once

#include "bricklib/PhysicsSceneDebugInfo.h"
#include "bricklib/QVObject.h"

#include <cstdint>

namespace BRIK
{

// A read-only copy of a scene's debug geometry: points, lines and triangles in world coordinates. An array
// may be read only when its count is not 0.
class QVSceneDebugInfo : public QVObject
{
public:
    virtual int32_t GetNumberOfPoints() = 0;
    virtual const PhysicsSceneDebugInfo::Point* GetPoints() = 0;
    virtual int32_t GetNumberOfLines() = 0;
    virtual const PhysicsSceneDebugInfo::Line* GetLines() = 0;
    virtual int32_t GetNumberOfTriangles() = 0;
    virtual const PhysicsSceneDebugInfo::Triangle* GetTriangles() = 0;
};

} // namespace BRIK
