#pragma once

#include "bricklib/QVObject.h"

#include <cstdint>

namespace BRIK
{

class QVBrick;
class QVSnapShot;
struct Vector3;

// The hinge tool's grip on one movable joint of a grabbed part: its kind and place, turns about it and the
// record of what a drag moved. Operations are declared in slot order.
class QVHingeManipulator : public QVObject
{
public:
    // Hinge kinds of GetHingeType: none (or a joint that does not turn), a hinge, a ball.
    static constexpr int32_t kNoHinge = 0;
    static constexpr int32_t kHinge = 1;
    static constexpr int32_t kBall = 2;

    // True when the part's element has a movable joint, or its rigid element a joint of any kind.
    virtual bool SetActivePart(QVBrick* brick, uint32_t part, uint32_t bone) = 0;
    // True only when it moved on to a different joint.
    virtual bool Next() = 0;
    virtual int32_t GetHingeType() = 0;
    // In scene coordinates; only the given outputs are written, none without a joint.
    virtual bool GetHingeLocation(Vector3* position, Vector3* axis, Vector3* reference) = 0;
    // Turns the grabbed side by the angle (a ball about the axis); steps below 0.025 move nothing.
    virtual bool ChangeRotation(float angle, const Vector3* axis) = 0;
    // Remembers where every element of the scene is now.
    virtual void StoreTransforms() = 0;
    // A new snapshot of the elements that moved since StoreTransforms, at their stored transforms.
    virtual void CreateSnapShot(QVSnapShot** out) = 0;
};

} // namespace BRIK
