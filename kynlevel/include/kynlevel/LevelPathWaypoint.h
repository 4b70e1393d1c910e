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

    LevelPathWaypoint() = default;
    explicit LevelPathWaypoint(const NiPoint3& position) : mPosition(position) {}
    // Preview objects belong to the waypoint they were made for, so a copy starts without them.
    LevelPathWaypoint(const LevelPathWaypoint& other);
    LevelPathWaypoint& operator=(const LevelPathWaypoint& other);

    const NiPoint3& GetPosition() const { return mPosition; }
    void SetPosition(const NiPoint3& position) { mPosition = position; }
    const NiQuaternion& GetRotation() const { return mRotation; }
    void SetRotation(const NiQuaternion& rotation) { mRotation = rotation; }

    const std::vector<Action>& GetActions() const { return mActions; }
    void AddAction(const std::u16string& name, const std::u16string& value)
    {
        mActions.push_back({name, value});
    }

    const LevelPath* GetOwner() const { return mOwner; }
    void SetOwner(const LevelPath* owner) { mOwner = owner; }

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
