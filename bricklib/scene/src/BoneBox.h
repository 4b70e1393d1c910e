#pragma once

#include "bricklib/BoundingBox.h"
#include "bricklib/PrimitiveElement.h"

#include <algorithm>

namespace BRIK
{

// The box of a primitive element's bone record, in the element's own coordinates.
inline BoundingBox BoneBox(const PrimitiveElement& element)
{
    const PrimitiveBox& b = element.primitive->bones[element.index].bounding;
    return BoundingBox(b.minX, b.minY, b.minZ, b.maxX, b.maxY, b.maxZ);
}

// Grows out by box minimum against minimum and maximum against maximum, so that an empty box (a member
// with nothing below it) leaves out as it was.
inline void ExtendBox(BoundingBox& out, const BoundingBox& box)
{
    out.minimum.Set(std::min(out.minimum.x, box.minimum.x), std::min(out.minimum.y, box.minimum.y),
                    std::min(out.minimum.z, box.minimum.z));
    out.maximum.Set(std::max(out.maximum.x, box.maximum.x), std::max(out.maximum.y, box.maximum.y),
                    std::max(out.maximum.z, box.maximum.z));
}

} // namespace BRIK
