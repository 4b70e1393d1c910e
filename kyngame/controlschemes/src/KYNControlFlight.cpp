/*
 * Turns held flight keys into movement outputs: left and right become yaw, the throttle keys
 * become forward velocity, and the unlock keys decide whether the mouse turns the camera.
 */
#include "kyngame/KYNControlFlight.h"

KYNControlFlight::KYNControlFlight(KYNGameObject* controlledObject, KYNUserControlServices* userControl)
    : KYNControlScheme(controlledObject, userControl)
{
    RegisterActions();
}

KYNControlFlight::~KYNControlFlight() = default;

void KYNControlFlight::RegisterActions()
{
    using namespace ControlAction;
    // Dive and climb are registered for the key bindings; no output carries them.
    for (uint8_t action : {FLYING_VEHICLE_DIVE, FLYING_VEHICLE_CLIMB, MOVE_LEFT, MOVE_RIGHT,
                           FLYING_VEHICLE_THROTTLE_UP, FLYING_VEHICLE_THROTTLE_DOWN})
    {
        RegisterAction(action);
    }
    RegisterVehicleCameraActions();
    KYNControlScheme::RegisterActions();
}

void KYNControlFlight::ProcessControlScheme(float dt)
{
    using namespace ControlAction;
    mMouseLook = false;
    // These four lines add to mOutputs, so the outputs must be cleared between frames or they
    // would grow; opposite keys together give 1 - 1 = 0.
    mOutputs.yawDelta += Pressed(MOVE_RIGHT) ? 1.0f : 0.0f;
    mOutputs.yawDelta -= Pressed(MOVE_LEFT) ? 1.0f : 0.0f;
    mOutputs.forwardVelocity += Pressed(FLYING_VEHICLE_THROTTLE_UP) ? 1.0f : 0.0f;
    mOutputs.forwardVelocity -= Pressed(FLYING_VEHICLE_THROTTLE_DOWN) ? 1.0f : 0.0f;
    // Has to come before HandleCameraMovement, which passes on the mMouseLook set here.
    UpdateCameraUnlockKeys();
    ProcessActions();
    ProcessJump();
    HandleCameraMovement(dt);
}

void KYNControlFlight::UpdateCameraUnlockKeys()
{
    mMouseLook = UpdateVehicleCameraUnlockKeys();
}

void KYNControlFlight::HandleCameraMovement(float dt)
{
    HandleVehicleCameraMovement(dt, mMouseLook);
}
