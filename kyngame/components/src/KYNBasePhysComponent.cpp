/*
 * Reads the object world state from configuration and allows physics only in state 0, before
 * release on leaving scope.
 */
#include "kyngame/KYNBasePhysComponent.h"

#include "kynutil/KynNameValue.h"

bool KYNBasePhysComponent::IsPhysicsWanted() const
{
    return !mReleasedOnLeaveScope && mObjectWorldState == 0;
}

bool KYNBasePhysComponent::LoadConfigData(const KynNameValue& configData)
{
    mObjectWorldState = configData.GetInt32(u"objectWorldState");
    return KYNComponent::LoadConfigData(configData);
}
