#include "bricklib/PickCone.h"

#include <cmath>

namespace BRIK
{

PickCone::PickCone(const Vector3& apex_, const Vector3& axis_, float halfAngle_)
    : apex(apex_), axis(axis_), halfAngle(halfAngle_)
{
    cosine = static_cast<float>(std::cos(static_cast<double>(halfAngle)));
    sine = static_cast<float>(std::sin(static_cast<double>(halfAngle)));
    cosineSquared = cosine * cosine;
    sineSquared = sine * sine;
    inverseSine = 1.0f / sine;
}

bool PickCone::Intersects(const Sphere& sphere) const
{
    // First against the cone with its apex moved back by r / sine, which touches every sphere of radius r
    // that touches the real cone.
    const Vector3 fromApex = sphere.centre - apex;
    const Vector3 v = fromApex + axis * (sphere.radius * inverseSine);
    const float e = axis.Dot(v);
    if (e <= 0.0f)
        return false;
    const float lengthSquared = v.LengthSquared();
    if (lengthSquared * cosineSquared > e * e)
        return false;
    const float g = -axis.Dot(fromApex);
    if (g <= 0.0f)
        return true;
    // Behind the apex: only a sphere that contains the apex reaches in.
    const float distanceSquared = fromApex.LengthSquared();
    if (g * g >= sineSquared * distanceSquared)
        return distanceSquared <= sphere.radius * sphere.radius;
    return true;
}

} // namespace BRIK
