#pragma once

#include "kyngame/KYNControlScheme.h"

// The game-pad scheme: the left stick moves the avatar relative to the camera at a speed that follows the
// deflection, the right stick turns the camera, the triggers zoom, and buttons cast, interact, jump and snap.
class KYNControlSchemeGamepad : public KYNControlScheme
{
public:
    KYNControlSchemeGamepad(KYNGameObject* controlledObject, KYNUserControlServices* userControl);
    ~KYNControlSchemeGamepad() override;

    void RegisterActions() override;
    void ProcessControlScheme(float dt) override;
    void HandleCameraMovement(float dt) override;
    void ProcessActions() override;

    // False without a connected pad.
    bool ReadGamepad();

    bool IsMoving() const { return mMoving; }

private:
    bool mMoving = false;
    bool mInteractHeld = false;
    NiPoint3 mStick = NiPoint3(0.0f, 0.0f, 0.0f);
    float mCameraYawRate = 0.0f;
    float mCameraPitchRate = 0.0f;
    float mCameraZoomRate = 0.0f;
};
