#pragma once

#include "kyngame/KYNControlScheme.h"

// The mouse-and-keyboard scheme of the third-person game: the avatar moves relative to the camera and turns
// toward its direction of travel, turns with the mouse while a camera-unlock key is held, rolls and jumps;
// keys and mouse zoom, pitch and turn the camera.
class KYNControlSchemeA : public KYNControlScheme
{
public:
    KYNControlSchemeA(KYNGameObject* controlledObject, KYNUserControlServices* userControl);
    ~KYNControlSchemeA() override;

    void VirtualActionPressed(uint8_t action, bool fromMouse) override;
    void VirtualActionReleased(uint8_t action, bool fromMouse) override;
    void RegisterActions() override;
    void ReleaseAllActions() override;
    void ProcessControlScheme(float dt) override;
    void OnFreeCameraEnded() override;
    void UpdateMoveKeys() override;
    void UpdateCameraUnlockKeys() override;
    void HandleCameraMovement(float dt) override;
    void HandleMouseAndCursor() override;
    void SetStrafeVelocity(float speed) override;
    void SetForwardVelocity(float speed) override;
    float GetMovementSpeed() override;
    void ProcessKeyboardRotation() override;
    bool AppendReportInfo(GFxValue& report) override;

    void StoreCameraDirectionVectors();
    void ClearMoveFlags();
    void CancelOpposingMoves();
    void UpdateRollKeys();
    void MoveRelativeToCamera();

    bool IsMoving() const { return mMoving; }
    bool IsRotating() const { return mRotating; }
    bool IsReadyStance() const { return mReadyStance; }

protected:
    // Scheme D is this scheme with the differences its constructor asks for.
    struct Variant
    {
        const char* profilerScope;
        bool isSchemeD;
    };
    KYNControlSchemeA(KYNGameObject* controlledObject, KYNUserControlServices* userControl,
                      const Variant& variant);

    const Variant mVariant;
    bool mMoving = false;
    bool mTowardCamera = false;
    bool mAwayFromCamera = false;
    bool mRotating = false;
    bool mMouseRotating = false;
    bool mMouseDragged = false;
    bool mClimbing = false;
    bool mRollRequested = false;
    bool mReadyStance = false;
    bool mMovingLeft = false;
    bool mMovingRight = false;
    float mCameraAngle = 0.0f;
    NiPoint3 mCameraForward = NiPoint3(0.0f, 0.0f, 0.0f);
    NiPoint3 mCameraRight = NiPoint3(0.0f, 0.0f, 0.0f);
    NiPoint3 mPlayerForward = NiPoint3(0.0f, 0.0f, 0.0f);
    float mMouseTravelX = 0.0f;
    float mMouseTravelY = 0.0f;
};
