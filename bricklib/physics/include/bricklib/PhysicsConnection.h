#pragma once

#include "bricklib/IUnknown.h"

#include <cstdint>

namespace BRIK
{

class PhysicsRigidElement;
struct Vector3;

// A joint between two bodies that are not rigidly joined. Frames are given per side in that side's body
// coordinates: axis, perpendicular (the reference for angles) and pivot.
class PhysicsConnection : public IUnknown
{
public:
    // Joint kinds: 1 hinge, 2 slider, 4 slide hinge, 5 ball.
    static constexpr int32_t kHinge = 1;
    static constexpr int32_t kSlider = 2;
    static constexpr int32_t kSlideHinge = 4;
    static constexpr int32_t kBall = 5;

    virtual int32_t GetKind() = 0;
    // Side A when first is set, else side B; not counted.
    virtual PhysicsRigidElement* GetRigidElement(bool first) = 0;
    // A null out pointer is skipped.
    virtual void GetLocalFrame(bool first, Vector3* axis, Vector3* perpendicular, Vector3* pivot) = 0;
    // Side A's frame carried into the scene by its body's stored transform.
    virtual void GetWorldFrame(Vector3* axis, Vector3* perpendicular, Vector3* pivot) = 0;
    virtual void Reattach(PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA,
                          const Vector3* pivotA, PhysicsRigidElement* b, const Vector3* axisB,
                          const Vector3* perpendicularB, const Vector3* pivotB) = 0;
    // Eight vectors: side A's two directions and point, side B's, and two more kept as given. Only the ball
    // keeps springs; the others answer 0.
    virtual int32_t AddSpring(const Vector3 (&description)[8]) = 0;
    virtual void RemoveSpring(int32_t id) = 0;
};

} // namespace BRIK
