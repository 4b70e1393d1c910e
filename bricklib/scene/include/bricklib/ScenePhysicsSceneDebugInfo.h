#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/PhysicsSceneDebugInfo.h"

namespace BRIK
{

// The scene's debug geometry: the three arrays the scene fills, behind the debug-info interface. Made with
// one reference for its creator; the last release deletes it.
class ScenePhysicsSceneDebugInfo : public PhysicsSceneDebugInfo
{
public:
    int32_t QueryInterface(const InterfaceId& id, void** out) override;
    int32_t AddRef() override { return ++referenceCount; }
    int32_t Release() override;

    int32_t GetNumberOfPoints() override { return static_cast<int32_t>(points.size()); }
    const Point* GetPoints() override { return points.data(); }
    int32_t GetNumberOfLines() override { return static_cast<int32_t>(lines.size()); }
    const Line* GetLines() override { return lines.data(); }
    int32_t GetNumberOfTriangles() override { return static_cast<int32_t>(triangles.size()); }
    const Triangle* GetTriangles() override { return triangles.data(); }

    BasicArray<Point> points;
    BasicArray<Line> lines;
    BasicArray<Triangle> triangles;
    // Plain: the library runs on one thread.
    int32_t referenceCount = 1;
};

} // namespace BRIK
