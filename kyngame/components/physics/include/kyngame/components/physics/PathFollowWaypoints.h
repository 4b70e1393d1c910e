#pragma once

#include "kyngame/components/physics/PathGoToLocation.h"
#include "kyngame/components/physics/PathMovement.h"

#include <string>

class FollowWaypoints;
class LevelPath;

// Walks a character along a named level path from waypoint to waypoint, looping, bouncing back or stopping
// at the end as the path says, and pausing at waypoints that carry settings until told to go on. Each leg is
// walked by its own go-to command, so the character is snapped onto every waypoint it reaches.
class PathFollowWaypoints : public PathMovement
{
public:
    PathFollowWaypoints(KYNGameObject* owner, PeLookAhead* probe, bool instant);

    bool Startup(GameMessageBase& message) override;
    bool HandleMessage(GameMessageBase& message) override;
    int32_t Run(uint32_t timeMs, float frameTime) override;
    void Reset() override { mGoTo.Reset(); }
    std::u16string GetTypeName() const override { return u"Waypoint"; }
    // Keeps the index and direction in the component for the next walk.
    void SaveResumeState(KYNPathfindingControlComponent* component) override;

    // savedIndex -1 and savedDirection -2: nothing saved.
    bool StartFromMessage(FollowWaypoints& message, int32_t savedIndex, int32_t savedDirection);
    bool SetupPath(const std::u16string& name, int32_t startIndex, bool reverse);
    bool NextWaypoint();
    bool GoToWaypoint(int32_t previous);

    const LevelPath* GetPath() const { return mPath; }
    int32_t GetWaypointIndex() const { return mWaypointIndex; }
    int32_t GetDirection() const { return mDirection; }
    bool IsPaused() const { return mPaused; }

private:
    void SendArrived(int32_t waypoint);

    PathGoToLocation mGoTo;
    const LevelPath* mPath = nullptr;
    int32_t mWaypointIndex = 0;
    int32_t mDirection = 0;
    bool mPaused = false;
};
