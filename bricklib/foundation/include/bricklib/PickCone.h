#pragma once

#include "bricklib/Sphere.h"
#include "bricklib/Vector3.h"

namespace BRIK
{

// Picking cone from an apex along a unit axis with a half angle.
struct PickCone
{
    PickCone() = default;
    PickCone(const Vector3& apex, const Vector3& axis, float halfAngle);

    // Whether the sphere reaches into the cone.
    bool Intersects(const Sphere& sphere) const;

    Vector3 apex;
    Vector3 axis;
    float halfAngle;
    float cosine;
    float sine;
    float cosineSquared;
    float sineSquared;
    float inverseSine;
};

} // namespace BRIK
