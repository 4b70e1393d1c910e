#pragma once

#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <vector>

// A box along the world axes, kept as its maximum corner and then its minimum corner (six floats). The
// default box is the zero box at the origin (what a body-less character answers); a box to be grown point by
// point starts from Empty().
struct AxisAlignedBox
{
    NiPoint3 maxPoint;
    NiPoint3 minPoint;

    // Answers of TestAgainstBoundary. A box too large on one axis and taller than the boundary adds
    // kTooTall to the axis code.
    static constexpr int32_t kNoBoundary = -1;
    static constexpr int32_t kInside = 0;
    static constexpr int32_t kTooLongX = 1;
    static constexpr int32_t kTooTall = 2;
    static constexpr int32_t kTooWideZ = 3;
    static constexpr int32_t kCentreOutside = 4;
    static constexpr int32_t kCornerOutside = 5;

    // A box that holds nothing: the first point it is extended by becomes both corners.
    static AxisAlignedBox Empty();
    static AxisAlignedBox FromMinMax(const NiPoint3& minimum, const NiPoint3& maximum);

    bool IsEmpty() const
    {
        return minPoint.x > maxPoint.x || minPoint.y > maxPoint.y || minPoint.z > maxPoint.z;
    }
    void Extend(const NiPoint3& point);
    // Turns the eight corners about the box's centre and refits the box around them.
    void RotateAboutCenter(const NiMatrix3& rotation);

    // The centre of the face of least height (y is up).
    NiPoint3 GetBottomCenter() const
    {
        return NiPoint3((minPoint.x + maxPoint.x) * 0.5f, minPoint.y, (minPoint.z + maxPoint.z) * 0.5f);
    }

    // Whether the box stands inside the boundary polygon (its points in order around it, seen from above):
    // kNoBoundary for no points; the size codes when the box is larger along z (kTooWideZ) or else x
    // (kTooLongX) than the points' bounds, plus kTooTall when the height counts and the box is taller;
    // kCentreOutside when its bottom centre lies outside the polygon, kCornerOutside when a corner does;
    // kInside otherwise.
    int32_t TestAgainstBoundary(const std::vector<NiPoint3>& boundary, bool includeHeight) const;
};
