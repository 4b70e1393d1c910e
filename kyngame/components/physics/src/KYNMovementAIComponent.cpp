/*
 * Reads an attached path and its starting waypoint from the template's configuration; the frame
 * step itself only opens a profile scope.
 */
#include "kyngame/components/physics/KYNMovementAIComponent.h"

#include "kynutil/KynNameValue.h"
#include "kynutil/PerfProfileScope.h"

KYNMovementAIComponent::KYNMovementAIComponent(int32_t componentID) : KYNComponent(componentID)
{
    Activate();
}

bool KYNMovementAIComponent::LoadConfigData(const KynNameValue& configData)
{
    if (configData.HasKey(u"attached_path"))
    {
        mAttachedPath = configData.GetWString(u"attached_path");
    }
    if (configData.HasKey(u"attached_path_start"))
    {
        mAttachedPathStart = configData.GetUInt32(u"attached_path_start");
    }
    // Runs whether or not the key was there, so without one the waypoint follows the value
    // mAttachedPathStart already had.
    mCurrentWaypoint = mAttachedPathStart;
    return true;
}

void KYNMovementAIComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    LoadDataFromTemplate(false);
}

void KYNMovementAIComponent::Run(uint32_t, float)
{
    PerfProfileScope scope("KYNMovementAIComponent::Run");
}
