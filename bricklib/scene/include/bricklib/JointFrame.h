#pragma once

#include "bricklib/Matrix3D.h"
#include "bricklib/Vector3.h"

#include <cstdint>

namespace BRIK
{

// One side of a joint: its axis, a second direction perpendicular to it and its anchor. The combining rule
// that folds the joints of the members of a connection into one is the same at all three joint levels.
struct JointFrame
{
    // Joint types.
    static constexpr int32_t kRigid = 0;
    static constexpr int32_t kHinge = 1;
    static constexpr int32_t kSlider = 2;
    static constexpr int32_t kBall = 5;

    // Directions rotated, the anchor moved.
    JointFrame Transformed(const Matrix3D& m) const
    {
        return JointFrame{m.TransformVector(axis), m.TransformVector(direction), m.TransformPoint(anchor)};
    }

    // Combines the current joint (type, both sides' frames) with a further member's; false when the two
    // together lock every motion. A ball meeting a hinge through it, or a second ball, becomes a hinge.
    static bool Combine(int32_t& type, JointFrame& sideA, JointFrame& sideB, int32_t newType,
                        const JointFrame& newA, const JointFrame& newB);

    Vector3 axis{0, 0, 0};
    Vector3 direction{0, 0, 0};
    Vector3 anchor{0, 0, 0};
};

} // namespace BRIK
