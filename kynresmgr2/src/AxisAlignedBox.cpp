/*
 * Keeps a box as two corner points, grows and turns it, and tests whether it fits within a
 * boundary polygon. Empty() gives inverted corners for Extend() to start from, and both
 * RotateAboutCenter() and TestAgainstBoundary() gather their points that way. The boundary test
 * compares sizes first and looks at positions in the x-z plane only when the box is small enough.
 */
#include "kynresmgr2/AxisAlignedBox.h"

#include <algorithm>
#include <limits>

namespace
{
// Even-odd crossing test in the x-z plane; a point on an edge may fall either way.
bool InsidePolygonXZ(const std::vector<NiPoint3>& polygon, float x, float z)
{
    bool inside = false;
    const size_t count = polygon.size();
    // The index j trails i by one and starts at the last point, which closes the polygon.
    for (size_t i = 0, j = count - 1; i < count; j = i++)
    {
        const NiPoint3& a = polygon[i];
        const NiPoint3& b = polygon[j];
        // Holds only for edges that cross the given z, so b.z - a.z below is never 0. Counting
        // "equal" as not above makes a shared corner count once.
        if ((a.z > z) != (b.z > z))
        {
            const float crossX = a.x + (z - a.z) * (b.x - a.x) / (b.z - a.z);
            // In a square from 0 to 4, the point (2, 2) has only the crossing at x = 4 to its
            // right; one flip means inside.
            if (x < crossX)
            {
                inside = !inside;
            }
        }
    }
    return inside;
}
} // namespace

// The corners are swapped extremes, so the first Extend() sets both to its point.
AxisAlignedBox AxisAlignedBox::Empty()
{
    constexpr float kHuge = std::numeric_limits<float>::max();
    AxisAlignedBox box;
    box.maxPoint = NiPoint3(-kHuge, -kHuge, -kHuge);
    box.minPoint = NiPoint3(kHuge, kHuge, kHuge);
    return box;
}

// Takes the corners as given and does not sort them.
AxisAlignedBox AxisAlignedBox::FromMinMax(const NiPoint3& minimum, const NiPoint3& maximum)
{
    AxisAlignedBox box;
    box.maxPoint = maximum;
    box.minPoint = minimum;
    return box;
}

void AxisAlignedBox::Extend(const NiPoint3& point)
{
    minPoint =
        NiPoint3(std::min(minPoint.x, point.x), std::min(minPoint.y, point.y), std::min(minPoint.z, point.z));
    maxPoint =
        NiPoint3(std::max(maxPoint.x, point.x), std::max(maxPoint.y, point.y), std::max(maxPoint.z, point.z));
}

// The result encloses the turned box, so it can grow: a 2 by 2 side turned by 45 degrees becomes
// about 2.83 wide.
void AxisAlignedBox::RotateAboutCenter(const NiMatrix3& rotation)
{
    // The inverted extremes would overflow to infinity in the subtraction below.
    if (IsEmpty())
    {
        return;
    }
    const NiPoint3 centre = (minPoint + maxPoint) * 0.5f;
    const NiPoint3 half = (maxPoint - minPoint) * 0.5f;
    AxisAlignedBox turned = Empty();
    for (int corner = 0; corner < 8; ++corner)
    {
        // Each bit picks the sign of one axis: corner 5 has bits 1 and 4, giving +x, -y, +z.
        const NiPoint3 offset((corner & 1) != 0 ? half.x : -half.x, (corner & 2) != 0 ? half.y : -half.y,
                              (corner & 4) != 0 ? half.z : -half.z);
        turned.Extend(centre + rotation * offset);
    }
    *this = turned;
}

int32_t AxisAlignedBox::TestAgainstBoundary(const std::vector<NiPoint3>& boundary, bool includeHeight) const
{
    if (boundary.empty())
    {
        return kNoBoundary;
    }
    AxisAlignedBox bounds = Empty();
    for (const NiPoint3& point : boundary)
    {
        bounds.Extend(point);
    }
    int32_t size = kInside;
    // Depth in z is compared first, so a box too large both ways reports kTooWideZ.
    if (maxPoint.z - minPoint.z > bounds.maxPoint.z - bounds.minPoint.z)
    {
        size = kTooWideZ;
    }
    else if (maxPoint.x - minPoint.x > bounds.maxPoint.x - bounds.minPoint.x)
    {
        size = kTooLongX;
    }
    if (includeHeight && maxPoint.y - minPoint.y > bounds.maxPoint.y - bounds.minPoint.y)
    {
        // Added to the code found so far, so one number can report a height and a width problem
        // together.
        size += kTooTall;
    }
    if (size != kInside)
    {
        return size;
    }
    const NiPoint3 bottom = GetBottomCenter();
    if (!InsidePolygonXZ(boundary, bottom.x, bottom.z))
    {
        return kCentreOutside;
    }
    for (const float x : {minPoint.x, maxPoint.x})
    {
        for (const float z : {minPoint.z, maxPoint.z})
        {
            if (!InsidePolygonXZ(boundary, x, z))
            {
                return kCornerOutside;
            }
        }
    }
    return kInside;
}
