#include "kynlevel/LevelPath.h"

LevelPath::LevelPath(const LevelPath& other)
{
    CopyFrom(other);
}

LevelPath& LevelPath::operator=(const LevelPath& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void LevelPath::CopyFrom(const LevelPath& other)
{
    mName = other.mName;
    mType = other.mType;
    mFlags = other.mFlags;
    mBehavior = other.mBehavior;
    mWaypoints = other.mWaypoints;
    mHeightsRelative = other.mHeightsRelative;
    mPlatformSound = other.mPlatformSound;
    mProperty = other.mProperty;
    mNextCameraPath = other.mNextCameraPath;
    mSpawnerNetwork = other.mSpawnerNetwork;
    for (LevelPathWaypoint& waypoint : mWaypoints)
        waypoint.SetOwner(this);
}

void LevelPath::SetType(int32_t type)
{
    if (type < PATH_TYPE_NPC || type > PATH_TYPE_RACING)
        return;
    mType = type;
}

void LevelPath::SetBehavior(uint32_t behavior)
{
    if (behavior > PATH_BEHAVIOR_ONCE)
        return;
    mBehavior = behavior;
}

void LevelPath::SetFlag(uint32_t bit)
{
    if (bit < 32)
        mFlags |= 1u << bit;
}

void LevelPath::ClearFlag(uint32_t bit)
{
    if (bit < 32)
        mFlags &= ~(1u << bit);
}

bool LevelPath::TestFlag(uint32_t bit) const
{
    return bit < 32 && (mFlags & (1u << bit)) != 0;
}

const LevelPathWaypoint* LevelPath::GetWaypoint(uint32_t index) const
{
    return index < mWaypoints.size() ? &mWaypoints[index] : nullptr;
}

LevelPathWaypoint* LevelPath::GetWaypoint(uint32_t index)
{
    return index < mWaypoints.size() ? &mWaypoints[index] : nullptr;
}

LevelPathWaypoint& LevelPath::AddWaypoint(const NiPoint3& position)
{
    LevelPathWaypoint& waypoint = mWaypoints.emplace_back(position);
    waypoint.SetOwner(this);
    // Growing the list moves the earlier waypoints, whose owner stays this path.
    return waypoint;
}
