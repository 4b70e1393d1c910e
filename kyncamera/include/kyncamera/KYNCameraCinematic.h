#pragma once

#include "kyncamera/CameraGhostUpdater.h"
#include "kyncamera/KYNCamera.h"
#include "platform/engine/NiMatrix3.h"

#include <functional>
#include <string>

class CameraEndCinematicMsg;
class CameraPlayCinematicMsg;
class LevelPath;

// Flies the view along a named camera path of the zone: it takes over from the active camera with a lead-in
// blend, follows the waypoints on the clock, reports its progress to the zone's control object, chains to the
// next path, holds or blends back at the end and returns to the camera that was active before; while it runs
// it can lock and hide the local character.
class KYNCameraCinematic : public KYNCamera
{
public:
    static constexpr int32_t kCinematicIndex = 10;
    enum EndBehavior : int32_t
    {
        RETURN = 0,
        WAIT = 1,
    };
    // A view: rotation, position and the vertical field of view in degrees.
    struct CameraPose
    {
        NiMatrix3 rotation = NiMatrix3::ZERO;
        NiPoint3 position;
        float fieldOfView = 0.0f;
    };
    // Seconds of the frame timer, unless a case gives a clock of its own.
    using Clock = std::function<float()>;

    KYNCameraCinematic(KYNInterfaceTable& table, std::u16string name, Clock clock = Clock());
    ~KYNCameraCinematic() override = default;

    void Reset() override;
    void Run(float frameTime) override;
    bool iSendMessage(BaseMessage* message) override;
    void StartRendering() override;
    void StopRendering() override;

    bool PlayCinematic(const CameraPlayCinematicMsg* request, int32_t activeIndex);
    bool EndCinematic(const CameraEndCinematicMsg* request);

    const std::u16string& GetCurrentPathName() const { return currentPathName; }
    const LevelPath* GetCurrentPath() const { return currentPath; }
    int32_t GetReturnCameraIndex() const { return returnCameraIndex; }
    float GetStartTime() const { return startTime; }
    float GetPathStartTime() const { return pathStartTime; }
    float GetPathEndTime() const { return pathEndTime; }
    float GetEndTime() const { return endTime; }
    bool IsPlaying() const { return playing; }
    bool IsLocalCharLocked() const { return localCharLocked; }
    bool IsLocalCharHidden() const { return localCharHidden; }
    const CameraGhostUpdater& GetGhostUpdater() const { return ghostUpdater; }

private:
    float Now() const;
    const LevelPath* GetPathByName(const std::u16string& pathName);
    int32_t AskIndex(uint32_t messageId);
    CameraPose CameraToTransform(int32_t index);
    static CameraPose WaypointPose(const LevelPath& path, uint32_t index);
    void ApplyPose(const CameraPose& pose, bool convert);
    void ApplyOwnPose();
    void BlendPoses(const CameraPose& a, const CameraPose& b, float x);
    void BlendPosesSmooth(float t0, float t1, float now, const CameraPose& a, const CameraPose& b);
    void RunPath(float now);
    bool CheckLastWaypoint(float now);
    void RunLeadOut(float now);
    void FinishFrame(float now, int32_t waypoint);
    void UpdateEffects(float now);
    void SendUpdateMessage(int32_t event, int32_t waypoint, float now);
    KYNOBJID LocalCharacter();
    void SetLocalCharLocked(bool lock);
    void SetLocalCharVisibility(bool hidden);
    // The end of a cinematic that leaves this camera: the path, the times and the return camera forgotten.
    void ClearPath();

    std::u16string currentPathName;
    const LevelPath* currentPath = nullptr;
    int32_t returnCameraIndex = -2;
    float startTime = -1.0f;
    float pathStartTime = -1.0f;
    float pathEndTime = -1.0f;
    float endTime = -1.0f;
    CameraPose leadInStartPose;
    CameraPose leadInEndPose;
    CameraPose holdPose;
    CameraPose currentPose;
    int32_t endBehavior = RETURN;
    bool leadOutActive = false;
    int32_t lastWaypointIndex = -1;
    float lastUpdateTime = 0.0f;
    CameraGhostUpdater ghostUpdater;
    bool playing = false;
    bool localCharLocked = false;
    bool localCharHidden = false;
    Clock clock;
};
