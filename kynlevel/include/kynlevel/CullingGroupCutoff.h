#pragma once

#include <cstdint>

// The cut-off distances of one culling group at the minimum and the maximum view range.
struct CullingGroupCutoff
{
    int32_t groupID = 0;
    float cutoffMin = 0.0f;
    float cutoffMax = 0.0f;

    bool operator==(const CullingGroupCutoff&) const = default;
};
