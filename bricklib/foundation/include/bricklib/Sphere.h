#pragma once

#include "bricklib/BoundingBox.h"
#include "bricklib/Vector3.h"

namespace BRIK
{

// Sphere by centre and radius: bounding volumes for picking.
struct Sphere
{
    Sphere() = default;
    Sphere(const Vector3& centre_, float radius_) : centre(centre_), radius(radius_) {}

    void Set(const Vector3& centre_, float radius_)
    {
        centre = centre_;
        radius = radius_;
    }
    // Centred on the box, reaching its minimum corner.
    static Sphere FromBox(const BoundingBox& box)
    {
        const Vector3 c = box.Center();
        return Sphere(c, Distance(c, box.minimum));
    }
    bool Overlaps(const Sphere& other) const
    {
        const float reach = radius + other.radius;
        return DistanceSquared(centre, other.centre) <= reach * reach;
    }

    Vector3 centre;
    float radius;
};

} // namespace BRIK
