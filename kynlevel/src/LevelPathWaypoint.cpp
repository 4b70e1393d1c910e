#include "kynlevel/LevelPathWaypoint.h"

LevelPathWaypoint::LevelPathWaypoint(const LevelPathWaypoint& other)
{
    CopyFrom(other);
}

LevelPathWaypoint& LevelPathWaypoint::operator=(const LevelPathWaypoint& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void LevelPathWaypoint::CopyFrom(const LevelPathWaypoint& other)
{
    mPosition = other.mPosition;
    mRotation = other.mRotation;
    mSpeed = other.mSpeed;
    mWaitTime = other.mWaitTime;
    mPlatformText1 = other.mPlatformText1;
    mPlatformText2 = other.mPlatformText2;
    mFieldOfView = other.mFieldOfView;
    mTension = other.mTension;
    mContinuity = other.mContinuity;
    mBias = other.mBias;
    mPlatformFlag = other.mPlatformFlag;
    mActions = other.mActions;
    mSpawnRadius = other.mSpawnRadius;
    mSpawnWeight = other.mSpawnWeight;
    mSpawnerSettings = other.mSpawnerSettings;
    mResetPoint = other.mResetPoint;
    mRacingFlag2 = other.mRacingFlag2;
    mPlaneWidth = other.mPlaneWidth;
    mPlaneHeight = other.mPlaneHeight;
    mDistanceToEnd = other.mDistanceToEnd;
    mOwner = other.mOwner;
    mSelected = other.mSelected;
    mMarked = other.mMarked;
}
