/*
 * Holds an axis-aligned box as two corners. A new box starts empty, with the corners reversed, and
 * stays so until it is given points or bounds.
 */
#pragma once

#include "bricklib/Vector3.h"

namespace BRIK
{

// Axis-aligned box; the empty box (+max float .. -max float) is a different value from the all-zero point
// box.
struct BoundingBox
{
    static constexpr float kLargest = 3.4028235e38f;

    BoundingBox() { SetEmpty(); }
    BoundingBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ)
        : minimum(minX, minY, minZ), maximum(maxX, maxY, maxZ)
    {
    }
    // The box from the origin to v.
    explicit BoundingBox(const Vector3& v) : minimum(0.0f, 0.0f, 0.0f), maximum(v) {}

    void SetEmpty()
    {
        minimum.Set(kLargest, kLargest, kLargest);
        maximum.Set(-kLargest, -kLargest, -kLargest);
    }
    // Matches only the exact values of SetEmpty; another box with reversed corners does not count
    // as empty.
    bool IsEmpty() const
    {
        return minimum.x == kLargest && minimum.y == kLargest && minimum.z == kLargest &&
               maximum.x == -kLargest && maximum.y == -kLargest && maximum.z == -kLargest;
    }
    bool IsAllZero() const { return minimum.IsZero() && maximum.IsZero(); }

    void Extend(const Vector3& p);
    void Extend(const BoundingBox& box);
    void Translate(const Vector3& v)
    {
        minimum += v;
        maximum += v;
    }
    // Half the extent is added to the minimum: from -1 to 3 gives -1 + 4 * 0.5 = 1. For the empty
    // box the difference overflows to minus infinity, so test IsEmpty before using the centre or a
    // size.
    Vector3 Center() const { return minimum + (maximum - minimum) * 0.5f; }
    float SizeX() const { return maximum.x - minimum.x; }
    float SizeZ() const { return maximum.z - minimum.z; }
    bool operator==(const BoundingBox& other) const
    {
        return minimum == other.minimum && maximum == other.maximum;
    }

    Vector3 minimum;
    Vector3 maximum;
};

} // namespace BRIK
