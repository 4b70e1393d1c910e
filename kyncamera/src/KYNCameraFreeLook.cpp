/*
 * Runs the shared pose flow without a target and, if enabled, drives a ghost beside it: started
 * and stopped with rendering, and given the world position after each pose flow so it matches the
 * frame just computed.
 */
#include "kyncamera/KYNCameraFreeLook.h"

KYNCameraFreeLook::KYNCameraFreeLook(KYNInterfaceTable& interfaces, std::u16string cameraName, bool ghost)
    : KYNCamera(interfaces, std::move(cameraName)), ghostEnabled(ghost), ghostUpdater(interfaces)
{
    KYNCameraFreeLook::Reset();
}

void KYNCameraFreeLook::Reset()
{
    KYNCamera::Reset();
    SetSpeeds(20705.88f, 300.0f, 0.00935f);
}

void KYNCameraFreeLook::Run(float frameTime)
{
    RunPoseFlow(frameTime);
    if (ghostEnabled)
    {
        ghostUpdater.Update(GetWorldTranslate());
    }
}

void KYNCameraFreeLook::StartRendering()
{
    if (ghostEnabled)
    {
        ghostUpdater.Start(position);
    }
}

void KYNCameraFreeLook::StopRendering()
{
    if (ghostEnabled)
    {
        ghostUpdater.Stop();
    }
}
