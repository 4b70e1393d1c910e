#pragma once

#include "kyngame/components/physics/PathMovement.h"

#include <vector>

class GoTo;

// Walks a character to a point, straight or through the points of a navigation-mesh path: it turns toward
// the current goal at the character's rotation speed and drives forward as far as it faces the goal.
class PathGoToLocation : public PathMovement
{
public:
    using PathMovement::PathMovement;

    bool Startup(GameMessageBase& message) override;
    bool HandleMessage(GameMessageBase& message) override;
    int32_t Run(uint32_t timeMs, float frameTime) override;
    std::u16string GetTypeName() const override { return u"GoTo"; }
    // A further GoTo while this command runs.
    bool Retarget(GameMessageBase& message) override;

    bool Retarget(GoTo& message);
    void SetOutputs(float left, float forward, float yaw) { SetInputs(yaw, left, forward); }

    bool HasArrived() const { return mArrived; }
    const std::vector<NiPoint3>& GetWaypoints() const { return mWaypoints; }

    // Within this squared horizontal distance a goal counts as reached.
    static constexpr float kReachedSquared = 2.0f;

private:
    // Asks the physics layer for a path to the message's target. keepGoal: a running command keeps its goal
    // when the answer has no points.
    bool QueryNavmesh(GoTo& message, bool keepGoal);
    void Steer(NiPoint3 direction, const NiPoint3& facing, float frameTime);
    int32_t RunNormal(float frameTime);

    NiPoint3 mLastPosition;
    bool mArrived = false;
    bool mMaintainCurrentHeading = false;
    NiPoint3 mRequestedTarget;
    std::vector<NiPoint3> mWaypoints;
    uint32_t mWaypointIndex = 0;
};
