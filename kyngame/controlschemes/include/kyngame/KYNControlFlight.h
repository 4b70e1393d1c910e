#pragma once

#include "kyngame/KYNControlScheme.h"

// The flying scheme: the turn keys become the yaw output and the throttle keys the forward output; the
// camera step is the driving scheme's. The cursor stays hidden while flying.
class KYNControlFlight : public KYNControlScheme
{
public:
    KYNControlFlight(KYNGameObject* controlledObject, KYNUserControlServices* userControl);
    ~KYNControlFlight() override;

    void RegisterActions() override;
    void ProcessControlScheme(float dt) override;
    void UpdateCameraUnlockKeys() override;
    void HandleCameraMovement(float dt) override;

    bool IsMouseLook() const { return mMouseLook; }

private:
    bool mMouseLook = false;
};
