#pragma once

#include "kyngame/KYNControlScheme.h"

// The driving scheme: the driving keys become steering (strafe output) and throttle (forward output), the
// skill keys fire the vehicle's skill, and a camera-unlock key turns the camera with the mouse.
class KYNControlSchemeDriving : public KYNControlScheme
{
public:
    KYNControlSchemeDriving(KYNGameObject* controlledObject, KYNUserControlServices* userControl);
    ~KYNControlSchemeDriving() override;

    void VirtualActionPressed(uint8_t action, bool fromMouse) override;
    void RegisterActions() override;
    void ProcessControlScheme(float dt) override;
    void UpdateCameraUnlockKeys() override;
    void HandleCameraMovement(float dt) override;
    void HandleMouseAndCursor() override;

    // Fires the first skill of the vehicle the player controls when it is ready and paid for.
    void OnActionPressed();

    bool IsMouseLook() const { return mMouseLook; }

private:
    bool mMouseLook = false;
};
