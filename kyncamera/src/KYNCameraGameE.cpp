/*
 * Keeps the camera at a fixed offset from its target and turned toward it, by recomputing the
 * whole placement on each Run that has a target.
 */
#include "kyncamera/KYNCameraGameE.h"

KYNCameraGameE::KYNCameraGameE(KYNInterfaceTable& interfaces, std::u16string cameraName)
    : KYNGameplayCamera(interfaces, std::move(cameraName), false, false, true, true, kPitchLimit,
                        -kPitchLimit)
{
    // Qualified, since a constructor does not dispatch to a further override.
    KYNCameraGameE::Reset();
}

void KYNCameraGameE::Reset()
{
    KYNGameplayCamera::Reset();
    followLocalPlayer = true;
    SetSpeeds(20705.88f, 11.765f, 0.002f);
}

void KYNCameraGameE::Run(float frameTime)
{
    KYNGameplayCamera::Run(frameTime);
    // Without a target the camera keeps its last placement.
    if (targetId == 0)
    {
        return;
    }
    position = targetPosition + NiPoint3(kOffsetX, kOffsetY, kOffsetZ);
    SetLookAt(targetPosition);
    ApplyPoseToNode();
}
