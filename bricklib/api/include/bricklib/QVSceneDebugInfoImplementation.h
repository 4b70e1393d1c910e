#pragma once

#include "bricklib/QVSceneDebugInfo.h"
#include "bricklib/ScenePhysicsSceneDebugInfo.h"

namespace BRIK
{

// The public face of the scene's debug geometry; it owns one reference to its source.
class QVSceneDebugInfoImplementation : public QVImplementation<QVSceneDebugInfo>
{
public:
    // Takes over the creator's reference to the source (adds none).
    explicit QVSceneDebugInfoImplementation(ScenePhysicsSceneDebugInfo* source_) : source(source_) {}
    ~QVSceneDebugInfoImplementation() override;
    QVSceneDebugInfoImplementation(const QVSceneDebugInfoImplementation&) = delete;
    QVSceneDebugInfoImplementation& operator=(const QVSceneDebugInfoImplementation&) = delete;

    int32_t GetNumberOfPoints() override { return source ? source->GetNumberOfPoints() : 0; }
    const PhysicsSceneDebugInfo::Point* GetPoints() override
    {
        return source ? source->GetPoints() : nullptr;
    }
    int32_t GetNumberOfLines() override { return source ? source->GetNumberOfLines() : 0; }
    const PhysicsSceneDebugInfo::Line* GetLines() override { return source ? source->GetLines() : nullptr; }
    int32_t GetNumberOfTriangles() override { return source ? source->GetNumberOfTriangles() : 0; }
    const PhysicsSceneDebugInfo::Triangle* GetTriangles() override
    {
        return source ? source->GetTriangles() : nullptr;
    }

    ScenePhysicsSceneDebugInfo* source;
};

} // namespace BRIK
