#pragma once

#include "gamemessages/GameIds.h"
#include "kynutil/KynNameValue.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <string>
#include <vector>

class LevelPath;

// One stop of a level path: where it is and what each kind of path keeps about it.
class LevelPathWaypoint
{
public:
    // A named setting of an NPC waypoint; both texts are free-form.
    struct Action
    {
        std::u16string name;
        std::u16string value;
    };
    // One 4-vector key of the camera spline.
    struct SplineKey
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float w = 0.0f;
    };
    // The three keys of a waypoint: (position, field of view), (look direction, 0), (up, 0).
    struct SplineKeys
    {
        SplineKey position;
        SplineKey direction;
        SplineKey up;
    };

    LevelPathWaypoint() = default;
    explicit LevelPathWaypoint(const NiPoint3& position) : mPosition(position) {}
    // Preview objects belong to the waypoint they were made for, so a copy starts without them.
    LevelPathWaypoint(const LevelPathWaypoint& other);
    LevelPathWaypoint& operator=(const LevelPathWaypoint& other);

    const NiPoint3& GetPosition() const { return mPosition; }
    void SetPosition(const NiPoint3& position) { mPosition = position; }
    const NiQuaternion& GetRotation() const { return mRotation; }
    void SetRotation(const NiQuaternion& rotation) { mRotation = rotation; }

    float GetSpeed() const { return mSpeed; }
    void SetSpeed(float speed) { mSpeed = speed; }
    float GetWaitTime() const { return mWaitTime; }
    void SetWaitTime(float waitTime) { mWaitTime = waitTime; }
    const std::u16string& GetPlatformText1() const { return mPlatformText1; }
    void SetPlatformText1(const std::u16string& text) { mPlatformText1 = text; }
    const std::u16string& GetPlatformText2() const { return mPlatformText2; }
    void SetPlatformText2(const std::u16string& text) { mPlatformText2 = text; }
    uint8_t GetPlatformFlag() const { return mPlatformFlag; }
    void SetPlatformFlag(uint8_t flag) { mPlatformFlag = flag; }
    float GetFieldOfView() const { return mFieldOfView; }
    void SetFieldOfView(float fieldOfView) { mFieldOfView = fieldOfView; }
    // Each value is kept within -1 to 1.
    void SetTCB(float tension, float continuity, float bias);
    void GetTCB(float& tension, float& continuity, float& bias) const;

    bool GetResetPoint() const { return mResetPoint; }
    void SetResetPoint(bool resetPoint) { mResetPoint = resetPoint; }
    bool GetRacingFlag2() const { return mRacingFlag2; }
    void SetRacingFlag2(bool flag) { mRacingFlag2 = flag; }
    float GetPlaneWidth() const { return mPlaneWidth; }
    void SetPlaneWidth(float width);
    float GetPlaneHeight() const { return mPlaneHeight; }
    void SetPlaneHeight(float height);
    float GetDistanceToEnd() const { return mDistanceToEnd; }
    void SetDistanceToEnd(float distance) { mDistanceToEnd = distance; }

    const std::vector<Action>& GetActions() const { return mActions; }
    void AddAction(const std::u16string& name, const std::u16string& value)
    {
        mActions.push_back({name, value});
    }

    float GetSpawnRadius() const { return mSpawnRadius; }
    void SetSpawnRadius(float radius) { mSpawnRadius = radius; }
    int32_t GetSpawnWeight() const { return mSpawnWeight; }
    void SetSpawnWeight(int32_t weight) { mSpawnWeight = weight; }
    const KynNameValue& GetSpawnerSettings() const { return mSpawnerSettings; }
    KynNameValue& GetSpawnerSettings() { return mSpawnerSettings; }
    bool HasSpawnerSetting(const std::u16string& key) const { return mSpawnerSettings.HasKey(key); }

    SplineKeys GetSplineKeys() const;
    // The second column of the rotation matrix.
    NiPoint3 GetUpVector() const;

    // The editor's in-between waypoint: rotation by spherical interpolation, the numbers evenly, each through
    // its setter; t is kept within 0 to 1.
    void Interpolate(const LevelPathWaypoint& a, const LevelPathWaypoint& b, float t);

    const LevelPath* GetOwner() const { return mOwner; }
    void SetOwner(const LevelPath* owner) { mOwner = owner; }
    bool IsSelected() const { return mSelected; }
    void SetSelected(bool selected);
    bool IsMarked() const { return mMarked; }
    void SetMarked(bool marked);

    std::vector<KYNOBJID>& GetPreviewObjects() { return mPreviewObjects; }

private:
    void CopyFrom(const LevelPathWaypoint& other);

    NiPoint3 mPosition;
    NiQuaternion mRotation;
    float mSpeed = 5.0f;
    float mWaitTime = 0.0f;
    std::u16string mPlatformText1;
    std::u16string mPlatformText2;
    float mFieldOfView = 40.0f;
    float mTension = 0.0f;
    float mContinuity = 0.0f;
    float mBias = 0.0f;
    uint8_t mPlatformFlag = 0;
    std::vector<Action> mActions;
    float mSpawnRadius = 1.0f;
    int32_t mSpawnWeight = 1;
    KynNameValue mSpawnerSettings;
    std::vector<KYNOBJID> mPreviewObjects;
    bool mResetPoint = true;
    bool mRacingFlag2 = false;
    float mPlaneWidth = 150.0f;
    float mPlaneHeight = 50.0f;
    float mDistanceToEnd = -1.0f;
    const LevelPath* mOwner = nullptr;
    bool mSelected = false;
    bool mMarked = false;
};
