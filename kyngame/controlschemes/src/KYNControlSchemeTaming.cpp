/*
 * Keeps the cursor visible and notes whether a camera-unlock button is held; it writes no movement
 * outputs. The step runs the unlock keys, then the cursor, then the camera.
 */
#include "kyngame/KYNControlSchemeTaming.h"

#include "kyngame/KYNUserControlServices.h"

KYNControlSchemeTaming::KYNControlSchemeTaming(KYNGameObject* controlledObject,
                                               KYNUserControlServices* userControl)
    : KYNControlScheme(controlledObject, userControl)
{
    RegisterActions();
}

KYNControlSchemeTaming::~KYNControlSchemeTaming() = default;

void KYNControlSchemeTaming::RegisterActions()
{
    using namespace ControlAction;
    for (uint8_t action : {CAMERA_UNLOCK_WALK, CAMERA_UNLOCK, CAMERA_UNLOCK_VERT, FORWARD_DIR, BACKWARD_DIR,
                           ROTATE_LEFT_ALTERNATE, ROTATE_RIGHT_ALTERNATE, CAMERA_ZOOM_IN, CAMERA_ZOOM_OUT})
    {
        RegisterAction(action);
    }
    KYNControlScheme::RegisterActions();
}

void KYNControlSchemeTaming::ProcessControlScheme(float dt)
{
    UpdateRollTimer(dt);
    // Starts after the roll timer, so the scope covers only the three steps below it.
    ProfileScope scope("KYNControlSchemeTaming::ProcessControlScheme");
    UpdateCameraUnlockKeys();
    HandleMouseAndCursor();
    HandleCameraMovement(dt);
}

void KYNControlSchemeTaming::UpdateCameraUnlockKeys()
{
    using namespace ControlAction;
    mAnyCameraUnlock = Held(CAMERA_UNLOCK) || Held(CAMERA_UNLOCK_VERT) || Held(CAMERA_UNLOCK_WALK);
}

// Empty, so the step sends the camera nothing from here and dt has no effect.
void KYNControlSchemeTaming::HandleCameraMovement(float) {}

void KYNControlSchemeTaming::HandleMouseAndCursor()
{
    if (mUserControl != nullptr)
    {
        // Shown even while an unlock button is held, unlike first person, which saves the cursor
        // and returns first.
        mUserControl->SetCursorVisible(true);
    }
}
