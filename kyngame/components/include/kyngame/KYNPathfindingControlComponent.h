#pragma once

#include "kyngame/KYNComponent.h"

#include <cstdint>

// The component that runs a non-player character's path commands. So far it keeps where a waypoint walk
// stopped, so that the next walk can go on from there.
class KYNPathfindingControlComponent : public KYNComponent
{
public:
    // No saved index or direction.
    static constexpr int32_t kNoStartPoint = -1;
    static constexpr int32_t kNoStartMode = -2;

    using KYNComponent::KYNComponent;

    int32_t GetFollowStartPoint() const { return followStartPoint; }
    int32_t GetFollowStartMode() const { return followStartMode; }
    void SetFollowStart(int32_t point, int32_t mode)
    {
        followStartPoint = point;
        followStartMode = mode;
    }

private:
    int32_t followStartPoint = kNoStartPoint;
    int32_t followStartMode = kNoStartMode;
};
