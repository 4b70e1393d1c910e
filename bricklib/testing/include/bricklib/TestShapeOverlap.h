#pragma once

#include "bricklib/Matrix3D.h"
#include "bricklib/Vector3.h"

namespace BRIK::Testing
{

// Whether two oriented boxes (half extents, placed by rigid transforms) overlap by more than the margin along
// every separating axis, so that faces which only touch do not count.
class TestShapeOverlap
{
public:
    static constexpr float kPenetrationMargin = 0.002f;

    static bool BoxesOverlap(const Matrix3D& placeA, const Vector3& halfA, const Matrix3D& placeB,
                             const Vector3& halfB, float margin = kPenetrationMargin);
};

} // namespace BRIK::Testing
