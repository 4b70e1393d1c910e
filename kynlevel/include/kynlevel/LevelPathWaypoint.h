#pragma once

#include "gamemessages/GameIds.h"
#include "kynutil/KynNameValue.h"
#include "platform/engine/NiAVObject.h"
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
    // Owned by the path: in editor mode it shows its marker (and a racing path's plane) at once.
    LevelPathWaypoint(const NiPoint3& position, const LevelPath* owner);
    // Preview objects and render objects belong to the waypoint they were made for: a copy starts without
    // them and, in editor mode, makes its own marker.
    LevelPathWaypoint(const LevelPathWaypoint& other);
    LevelPathWaypoint& operator=(const LevelPathWaypoint& other);
    // A move carries everything along, render objects too, so the path's array can grow without redrawing.
    LevelPathWaypoint(LevelPathWaypoint&& other) noexcept;
    LevelPathWaypoint& operator=(LevelPathWaypoint&& other) noexcept;
    // Takes its marker and plane off the editor's render list.
    ~LevelPathWaypoint();

    const NiPoint3& GetPosition() const { return mPosition; }
    // Moves the marker and the racing plane with it.
    void SetPosition(const NiPoint3& position);
    const NiQuaternion& GetRotation() const { return mRotation; }
    // Turns the racing plane with it.
    void SetRotation(const NiQuaternion& rotation);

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
    // In editor mode the racing plane is rebuilt at the new size.
    void SetPlaneWidth(float width);
    float GetPlaneHeight() const { return mPlaneHeight; }
    void SetPlaneHeight(float height);
    float GetDistanceToEnd() const { return mDistanceToEnd; }
    void SetDistanceToEnd(float distance) { mDistanceToEnd = distance; }

    const std::vector<Action>& GetActions() const { return mActions; }
    std::vector<Action>& GetActions() { return mActions; }
    void AddAction(const std::u16string& name, const std::u16string& value)
    {
        mActions.push_back({name, value});
    }

    float GetSpawnRadius() const { return mSpawnRadius; }
    int32_t GetSpawnWeight() const { return mSpawnWeight; }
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

    // Editor mode, with an owner: the marker "QM Path Waypoint" in the owner's marker colour and scale, on
    // the render list; then the racing plane.
    void CreateMarker();
    // The marker's colour and scale by the waypoint's state: selected, else marked, else with NPC settings,
    // else plain.
    void UpdateMarkerColor();
    void SetVisible(bool visible);
    // Owners whose display shows racing planes: the plane "QM Racing Path Plane" of the waypoint's size, on
    // the render list in place of the old one.
    void CreateRacingPlane();
    void PlaceRacingPlane();
    // True builds the racing plane; false takes it away.
    void ShowRacingPlane(bool show);
    // Takes marker and plane off the render list and lets them go.
    void RemoveRenderObjects();
    NiAVObject* GetMarker() const { return mMarker; }
    NiAVObject* GetRacingPlane() const { return mRacingPlane; }

private:
    // Every field but the preview objects and the render objects, moved from an rvalue.
    template <typename Other> void AssignFields(Other&& other);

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
    NiAVObjectPtr mMarker;
    NiAVObjectPtr mRacingPlane;
};
