/*
 * Copies the target's position and orientation onto the camera, each behind its own flag, after
 * the base gameplay camera has run its frame.
 */
#include "kyncamera/KYNCameraAttached.h"

KYNCameraAttached::KYNCameraAttached(KYNInterfaceTable& interfaces, std::u16string cameraName)
    : KYNGameplayCamera(interfaces, std::move(cameraName), false, false, true, true, kPitchLimit,
                        -kPitchLimit)
{
    KYNCameraAttached::Reset();
}

void KYNCameraAttached::Reset()
{
    // Nothing of the configuration or the game data shapes this camera.
    SetSpeeds(1.0f, 1.0f, 0.00935f);
}

void KYNCameraAttached::Run(float frameTime)
{
    KYNGameplayCamera::Run(frameTime);
    // Without a target the pose stays as the base Run left it, and the pose flow is skipped as
    // well.
    if (targetId == 0)
    {
        return;
    }
    if (lockPositionToTarget)
    {
        position = targetPosition;
    }
    if (lockRotationToTarget)
    {
        NiMatrix3 rotation;
        targetOrientation.ToRotation(rotation);
        SetFrameFromMatrix(rotation);
    }
    RunPoseFlow(frameTime);
}
