#pragma once

#include "platform/engine/NiPoint3.h"

// A box along the world axes, kept as its maximum corner and then its minimum corner (six floats).
struct AxisAlignedBox
{
    NiPoint3 maxPoint;
    NiPoint3 minPoint;

    // The centre of the face of least height (y is up).
    NiPoint3 GetBottomCenter() const
    {
        return NiPoint3((minPoint.x + maxPoint.x) * 0.5f, minPoint.y, (minPoint.z + maxPoint.z) * 0.5f);
    }
};
