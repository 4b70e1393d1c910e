#include "kyncamera/KYNCameraModularBuild.h"

KYNCameraModularBuild::KYNCameraModularBuild(KYNInterfaceTable& interfaces, std::u16string cameraName)
    : KYNGameplayCamera(interfaces, std::move(cameraName), false, false, true, true, kPitchLimit,
                        -kPitchLimit)
{
    KYNCameraModularBuild::Reset();
}

void KYNCameraModularBuild::Run(float)
{
    ApplyPoseToNode();
}
