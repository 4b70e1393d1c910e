#pragma once

#include "kyngame/KYNControlScheme.h"

// The scheme of the pet-taming minigame: it holds the avatar and the camera still and keeps the cursor
// visible, so that the minigame's own screens take the input.
class KYNControlSchemeTaming : public KYNControlScheme
{
public:
    KYNControlSchemeTaming(KYNGameObject* controlledObject, KYNUserControlServices* userControl);
    ~KYNControlSchemeTaming() override;

    void RegisterActions() override;
    void ProcessControlScheme(float dt) override;
    void UpdateCameraUnlockKeys() override;
    void HandleCameraMovement(float dt) override;
    void HandleMouseAndCursor() override;

    bool IsAnyCameraUnlock() const { return mAnyCameraUnlock; }
};
