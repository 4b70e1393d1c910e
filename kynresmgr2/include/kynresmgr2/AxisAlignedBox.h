#pragma once

#include "platform/engine/NiPoint3.h"

// A box along the world axes, kept as its maximum corner and then its minimum corner (six floats).
struct AxisAlignedBox
{
    NiPoint3 maxPoint;
    NiPoint3 minPoint;
};
