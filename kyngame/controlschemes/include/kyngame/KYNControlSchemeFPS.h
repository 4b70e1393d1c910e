#pragma once

#include "kyngame/KYNControlScheme.h"

// The first-person scheme: the keys walk and strafe the avatar, the mouse turns it while a camera-unlock key
// is held, and a click uses the current interaction target (or casts the active skill). It leaves first
// person when the camera moves away from the avatar's head.
class KYNControlSchemeFPS : public KYNControlScheme
{
public:
    static constexpr uint32_t kUseIntervalMs = 1000;

    KYNControlSchemeFPS(KYNGameObject* controlledObject, KYNUserControlServices* userControl);
    ~KYNControlSchemeFPS() override;

    void RegisterActions() override;
    void ProcessControlScheme(float dt) override;
    void UpdateMoveKeys() override;
    void UpdateCameraUnlockKeys() override;
    void UpdateFirstPersonState() override;
    void HandleCameraMovement(float dt) override;
    void HandleMouseAndCursor() override;
    // CheckForSkillCast.
    void ProcessActions() override;
    void SetStrafeVelocity(float speed) override;
    void SetForwardVelocity(float speed) override;
    float GetMovementSpeed() override;
    void ProcessKeyboardRotation() override;

    // A press of the cast key, or a click of the unlock button, uses the interaction target or casts.
    void CheckForSkillCast();
    // Above 4.1 units from the focal point the previous scheme returns; true when it did.
    bool CheckWhetherToGetOutOfFPS();

    // The time of the last use request, shared by every first-person scheme of the process.
    static void ResetLastUseTime() { sLastUseTimeMs = 0; }

private:
    enum FirstPersonKey
    {
        kForwardKey = 0,
        kBackKey = 1,
        kLeftKey = 2,
        kRightKey = 3,
    };

    bool mDiagonal = false;
    bool mForwardSpeedKey = false;
    bool mBackSpeedKey = false;
    bool mSideways = false;

    static uint32_t sLastUseTimeMs;
};
