/*
 * Sorts spheres against the four side planes of a pyramid running from an apex through four
 * corners, with no near or far plane. Positive distances count as inside, so the order of the
 * corners decides which side that is.
 */
#include "bricklib/PickFrustum.h"

namespace BRIK
{

PickFrustum::PickFrustum(const Vector3& apex_, const Vector3& c1, const Vector3& c2, const Vector3& c3,
                         const Vector3& c4)
    : apex(apex_)
{
    planes[0] = Plane::FromPoints(apex, c1, c2);
    planes[1] = Plane::FromPoints(apex, c2, c3);
    planes[2] = Plane::FromPoints(apex, c3, c4);
    planes[3] = Plane::FromPoints(apex, c4, c1);
}

int PickFrustum::Classify(const Sphere& sphere) const
{
    bool inside = true;
    for (const Plane& plane : planes)
    {
        const float x = plane.SignedDistance(sphere.centre);
        if (x >= 0.0f)
        {
            if (!(sphere.radius < x))
                inside = false;
        }
        else
        {
            // Lying wholly behind one plane settles it; a sphere that just touches a plane counts
            // as crossing.
            if (sphere.radius < -x)
                return kOutside;
            inside = false;
        }
    }
    return inside ? kInside : kCrossing;
}

} // namespace BRIK
