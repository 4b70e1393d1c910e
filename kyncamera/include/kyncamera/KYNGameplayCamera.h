#pragma once

#include "kyncamera/KYNCamera.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiQuaternion.h"

class GameMsgWrapperBase;

// Base of the cameras that follow a game object during play: the followed target, pitch and yaw with their
// limits and input scales, the desired pitch range, the four behaviour switches and the tuning values of the
// camera's Camera row, and the camera messages that turn the player's input into camera motion.
class KYNGameplayCamera : public KYNCamera
{
public:
    // pi/2 - 0.4: the steepest a pitch limit may be.
    static constexpr float kPitchLimit = 1.1707964f;
    // 100 and 105 degrees: the desired pitch range of a camera without a row of its own.
    static constexpr float kDesiredPitchMax = 1.8325957f;
    static constexpr float kDesiredPitchMin = 1.7453293f;
    // The local player's flag that says the right-mouse hint was taught.
    static constexpr int32_t kRightMouseTaughtFlag = 28;
    // An object that stands between camera and player is shown at this opacity, and at full opacity again.
    static constexpr float kFadedAlpha = 0.3f;
    static constexpr float kOpaqueAlpha = 1.0f;
    // The rays of the cameras that follow a player.
    static constexpr uint32_t kViewCollisionFilter = 0x04100543u;

    // The Camera row's tuning values, with the defaults a camera has until a row overwrites them.
    struct Tuning
    {
        float pitch_angle_tolerance = 0.1f;
        float pitch_return_modifier = 1.5f;
        float zoom_return_modifier = 15.0f;
        float tether_out_return_modifier = 1.5f;
        float tether_in_return_multiplier = 7.5f;
        float verticalDampeningRate = 5.5f;
        float return_from_incline_modifier = 1.5f;
        float horizontal_return_modifier = 4.5f;
        float yaw_behavior_speed_multiplier = 4.0f;
        float camera_collision_padding = 0.1f;
        float glide_speed = 3.403392f;
        float fade_player_min_range = 1.56f;
        float min_movement_delta_tolerance = 0.001f;
        float look_forward_offset = 120.0f;
        float look_up_offset = 10.0f;
        float minimum_vertical_dampening_distance = 4.0f;
        float maximum_vertical_dampening_distance = 6.5f;
        float verticalDampeningRange = 2.5f;
        float minimum_ignore_jump_distance = 5.0f;
        float maximum_ignore_jump_distance = 13.0f;
        float ignoreJumpRange = 8.0f;
        float maximum_auto_glide_angle = 0.5235988f;
        float minimum_tether_glide_distance = 9.0f;
        float min_glide_distance_tolerance = 0.0005f;
        float horizontal_rotate_tolerance = 0.35f;
        float horizontal_rotate_modifier = 2.5f;
    };

    KYNGameplayCamera(KYNInterfaceTable& table, std::u16string name, bool horizontalLock, bool verticalLock,
                      bool rotationLockToPlayer, bool positionLockToPlayer, float maxPitch, float minPitch);
    ~KYNGameplayCamera() override = 0;

    void Run(float frameTime) override;
    bool iSendMessage(BaseMessage* message) override;
    void LoadDataFromDB(bool reload) override;
    void _readDefaults() override;
    void ZoomBy(float input) override;
    bool AttachToObject(KYNOBJID id, bool lockPosition, bool lockRotation) override;
    virtual void UpdateTarget();
    virtual void StepZoom(float input);
    virtual void SetYawFromDirection(const NiPoint3&) {}

    bool IsObjectJumping(KYNOBJID id);
    void SetMaxPitch(float a);
    void SetMinPitch(float a);
    void SetPitch(float a);
    void PitchBy(float input, bool skipClamp);
    void YawBy(float input, bool skipWrap);
    void SetDesiredPitchMax(float a, bool inDegrees);
    void SetDesiredPitchMin(float a, bool inDegrees);

    float GetPitch() const { return pitch; }
    float GetYaw() const { return yaw; }
    void SetYaw(float value) { yaw = value; }
    float GetMaxPitch() const { return maxPitch; }
    float GetMinPitch() const { return minPitch; }
    float GetDesiredPitchMax() const { return desiredPitchMax; }
    float GetDesiredPitchMin() const { return desiredPitchMin; }
    KYNOBJID GetTargetId() const { return targetId; }
    const NiPoint3& GetTargetPosition() const { return targetPosition; }
    const NiPoint3& GetFocusPoint() const { return focusPoint; }
    const Tuning& GetTuning() const { return tuning; }
    bool IsZoomStepOutward() const { return zoomStepOutward; }
    bool GetVerticalLock() const { return verticalLock; }
    bool GetRotationLockToPlayer() const { return rotationLockToPlayer; }

protected:
    // What an object answers GetPrefersFade (all false for an empty id or an object that does not answer).
    struct FadeAnswer
    {
        bool prefersFade = false;
        bool ignoresCamera = false;
        bool gradualSnap = false;
    };
    FadeAnswer AskPrefersFade(KYNOBJID id);
    // The nearest hit of a ray whose object neither prefers to fade nor ignores the camera (world geometry
    // always blocks); hit and answer are written only when there is one.
    bool FirstBlockingHit(const NiPoint3& from, const NiPoint3& to, uint32_t filter, NiPoint3& hit,
                          FadeAnswer& answer);
    void SendTransparency(KYNOBJID id, float alpha);
    // Fades what joins the list and restores what leaves it, each in id order; the list becomes wanted.
    void SwapFadeList(std::set<KYNOBJID>& fadeList, const std::set<KYNOBJID>& wanted);
    // How far point must rise so the two lower corners of the widened near plane (the frame as it stands)
    // clear the ground by 1.0, at least 0. With zeroIsNoGround a height of exactly 0 counts as no ground;
    // groundFound says whether any corner had ground.
    float GroundClearanceNeed(const NiPoint3& point, bool zeroIsNoGround, bool& groundFound);
    // Lifts point over the ground toward focusPoint: the need is taken at once while the vertical lock is off
    // or the ground rises, and eased off when the ground falls away; true when the point was lifted.
    bool LiftOverTerrain(NiPoint3& point, bool zeroIsNoGround, float dt, float& terrainLift);
    // The tuning values and the desired pitch range of one Camera row.
    void ReadTuning(const TMapTableColumns* row);
    // The input step of one CameraInputDeltaMsg.
    void ApplyInput(float yawInput, float pitchInput, float zoomInput, float stepZoomInput, bool skipYawWrap,
                    bool skipPitchClamp, bool useStepZoom);
    // The desired pitch range of message 3072.
    void SetDesiredPitchRange(float valueA, float valueB, float t, bool useA, bool blend, bool reset);
    // Sends a game message to an object through the game-object interface; the send's result.
    bool SendToObject(GameMsgWrapperBase& wrapper);

    bool mouseInvert = false;
    bool zoomInputActive = false;
    bool targetJumping = false;
    bool yawGlideRequested = false;
    bool scaleGlideByAngle = false;
    bool lockPositionToTarget = false;
    bool lockRotationToTarget = false;
    bool zoomStepOutward = true;
    float remainingYawGlide = 0.0f;
    float zoomInputScale = 0.00935f;
    float pitchInputScale = 1.0f;
    float yawInputScale = 0.576f;
    NiMatrix3 targetRotation = NiMatrix3::IDENTITY;
    NiQuaternion targetOrientation = NiQuaternion::IDENTITY;
    NiPoint3 previousTargetPosition;
    NiQuaternion previousTargetOrientation = NiQuaternion::IDENTITY;
    NiPoint3 focusPoint;
    Tuning tuning;
    bool followLocalPlayer = false;
    float targetDistanceSquared = 0.0f;
    float maxPitch;
    float minPitch;
    float pitch = 0.0f;
    float yaw = 0.0f;
    float yawInput = 0.0f;
    float desiredPitchMax = kDesiredPitchMax;
    float desiredPitchMin = kDesiredPitchMin;
    bool horizontalLock;
    bool verticalLock;
    bool rotationLockToPlayer;
    bool positionLockToPlayer;
};
