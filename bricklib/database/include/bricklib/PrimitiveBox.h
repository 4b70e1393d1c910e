#pragma once

namespace BRIK
{

// A primitive's box: minimum then maximum corner; all zero means it was never given.
struct PrimitiveBox
{
    PrimitiveBox() = default;
    PrimitiveBox(float minX_, float minY_, float minZ_, float maxX_, float maxY_, float maxZ_)
        : minX(minX_), minY(minY_), minZ(minZ_), maxX(maxX_), maxY(maxY_), maxZ(maxZ_)
    {
    }

    bool IsAllZero() const
    {
        return minX == 0.0f && minY == 0.0f && minZ == 0.0f && maxX == 0.0f && maxY == 0.0f && maxZ == 0.0f;
    }
    bool operator==(const PrimitiveBox& other) const = default;

    float minX = 0.0f;
    float minY = 0.0f;
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    float maxZ = 0.0f;
};

} // namespace BRIK
