#pragma once

#include "bricklib/Plane.h"
#include "bricklib/Sphere.h"

namespace BRIK
{

// Four-sided picking volume from an apex through four corners (ordered so that the normals point inwards).
struct PickFrustum
{
    static constexpr int kOutside = 0;
    static constexpr int kInside = 1;
    static constexpr int kCrossing = 2;

    PickFrustum() = default;
    PickFrustum(const Vector3& apex, const Vector3& c1, const Vector3& c2, const Vector3& c3,
                const Vector3& c4);

    // kOutside, kInside, or kCrossing (touching a plane from inside counts as crossing).
    int Classify(const Sphere& sphere) const;

    Plane planes[4];
    Vector3 apex;
};

} // namespace BRIK
