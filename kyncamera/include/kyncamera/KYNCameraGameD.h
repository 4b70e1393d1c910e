#pragma once

#include "kyncamera/KYNGameplayCamera.h"

#include <set>

// The third-person camera that follows the player's avatar: it swings behind a moving player, lags behind
// jumps and vertical movement, stays out of walls and terrain, fades what stands between camera and player,
// glides its distance in and out, and optionally looks ahead of the player.
class KYNCameraGameD : public KYNGameplayCamera
{
public:
    KYNCameraGameD(KYNInterfaceTable& table, std::u16string name);
    ~KYNCameraGameD() override = default;

    void Reset() override;
    void Run(float frameTime) override;
    bool iSendMessage(BaseMessage* message) override;
    void StartRendering() override;
    void StopRendering() override;
    void ResetFieldOfView() override;
    void _readDefaults() override;
    void ZoomBy(float input) override;
    void StepZoom(float input) override;
    void SetYawFromDirection(const NiPoint3& direction) override;

    const std::set<KYNOBJID>& GetFadeList() const { return fadeList; }
    float GetEyeHeight() const { return eyeHeight; }
    float GetGlidedDistance() const { return glidedDistance; }
    float GetYawSpeedFactor() const { return yawSpeedFactor; }
    bool IsHeldByObstruction() const { return heldByObstruction; }
    bool IsZoomingOut() const { return zoomingOut; }
    float GetTerrainLift() const { return terrainLift; }
    float GetZoomRange() const { return zoomRange; }

private:
    // The distance's share of the zoom range: 0 at the minimum, 1 at the maximum (0 for a range of no width).
    float ZoomRatio() const;
    // The signed angle from the camera's horizontal view direction to the target's facing.
    float AngleToTargetFacing() const;
    void ProcessJumpHeight();
    void ProcessVerticalDampening();
    void ProcessZoomGlide();
    void GlideHorzRotToTargetRot();
    NiPoint3 ProcessRotations(NiPoint3 offset);
    void ProcessObjectViewCollisions(NiPoint3& cameraPosition, uint32_t filter);
    bool ProcessTerrainCollision(NiPoint3& point);
    void ProcessVertRange(const NiPoint3& cameraPosition);
    void ProcessInclineReturn();
    void ProcessViewInclination(const NiPoint3& cameraPosition);
    void ProcessTetherGlide(NiPoint3& cameraPosition);
    // The last word on the camera's height: its near plane above the ground, as the terrain test keeps it.
    void KeepAboveGround(NiPoint3& cameraPosition);
    void ProcessLookatOffset(const NiPoint3& cameraPosition);
    void EndFrame();

    float frameDt = 0.0f;
    float eyeHeight = 0.0f;
    int32_t verticalSign = -1;
    float glidedDistance = 0.0f;
    bool prefViewOffset = false;
    bool zoomingOut = false;
    float smoothedZoomRange = 0.0f;
    float zoomRange = 0.0f;
    bool heldByObstruction = false;
    bool inclineReturning = false;
    bool targetMoved = false;
    bool targetTurned = false;
    bool snapped = false;
    float viewPitch = 0.0f;
    float inclineOffset = 0.0f;
    float yawOffset = 0.0f;
    std::set<KYNOBJID> fadeList;
    float yawSpeedFactor = 1.0f;
    float previousPitch = 0.0f;
    float lastDistance = 0.0f;
    float lastHorizontalDistance = 0.0f;
    float lastHeightOffset = 0.0f;
    bool wasJumping = false;
    float terrainLift = 0.0f;
    float dampedHeight = 0.0f;
    float jumpBaseHeight = 0.0f;
};
