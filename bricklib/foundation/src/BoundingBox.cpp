/*
 * Grows a box component by component to take in points or other boxes; extending never shrinks it.
 */
#include "bricklib/BoundingBox.h"

#include <algorithm>

namespace BRIK
{

void BoundingBox::Extend(const Vector3& p)
{
    minimum.Set(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
    maximum.Set(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
}

void BoundingBox::Extend(const BoundingBox& box)
{
    // The two corners hold the extremes of every component, so the other six add nothing.
    Extend(box.minimum);
    Extend(box.maximum);
}

} // namespace BRIK
