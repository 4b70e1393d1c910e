#include "kynlevel/LevelPathWaypoint.h"

#include "kynutil/KynWorldUtils.h"
#include "platform/engine/NiMatrix3.h"

#include <algorithm>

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

void LevelPathWaypoint::SetTCB(float tension, float continuity, float bias)
{
    mTension = std::clamp(tension, -1.0f, 1.0f);
    mContinuity = std::clamp(continuity, -1.0f, 1.0f);
    mBias = std::clamp(bias, -1.0f, 1.0f);
}

void LevelPathWaypoint::GetTCB(float& tension, float& continuity, float& bias) const
{
    tension = mTension;
    continuity = mContinuity;
    bias = mBias;
}

void LevelPathWaypoint::SetPlaneWidth(float width)
{
    mPlaneWidth = width;
}

void LevelPathWaypoint::SetPlaneHeight(float height)
{
    mPlaneHeight = height;
}

LevelPathWaypoint::SplineKeys LevelPathWaypoint::GetSplineKeys() const
{
    NiMatrix3 rotation;
    mRotation.ToRotation(rotation);
    const NiPoint3 direction = rotation.GetCol(0);
    const NiPoint3 up = rotation.GetCol(1);
    SplineKeys keys;
    keys.position = {mPosition.x, mPosition.y, mPosition.z, mFieldOfView};
    keys.direction = {direction.x, direction.y, direction.z, 0.0f};
    keys.up = {up.x, up.y, up.z, 0.0f};
    return keys;
}

NiPoint3 LevelPathWaypoint::GetUpVector() const
{
    NiMatrix3 rotation;
    mRotation.ToRotation(rotation);
    return rotation.GetCol(1);
}

void LevelPathWaypoint::SetSelected(bool selected)
{
    if (selected == mSelected)
        return;
    mSelected = selected;
}

void LevelPathWaypoint::SetMarked(bool marked)
{
    if (marked == mMarked)
        return;
    mMarked = marked;
}

void LevelPathWaypoint::Interpolate(const LevelPathWaypoint& a, const LevelPathWaypoint& b, float t)
{
    const float s = std::clamp(t, 0.0f, 1.0f);
    const auto mix = [s](float x, float y) { return x + (y - x) * s; };
    NiQuaternion rotation;
    KynWorldUtils::Slerp(rotation, a.mRotation, b.mRotation, s);
    SetRotation(rotation);
    SetPosition(NiPoint3(mix(a.mPosition.x, b.mPosition.x), mix(a.mPosition.y, b.mPosition.y),
                         mix(a.mPosition.z, b.mPosition.z)));
    SetSpeed(mix(a.mSpeed, b.mSpeed));
    SetWaitTime(mix(a.mWaitTime, b.mWaitTime));
    SetFieldOfView(mix(a.mFieldOfView, b.mFieldOfView));
    SetTCB(mix(a.mTension, b.mTension), mix(a.mContinuity, b.mContinuity), mix(a.mBias, b.mBias));
    SetPlaneWidth(mix(a.mPlaneWidth, b.mPlaneWidth));
    SetPlaneHeight(mix(a.mPlaneHeight, b.mPlaneHeight));
}
