/*
 * Loads the exhibit and pickable flags; GetBaseFloat gives 0.77 in build state, 0.4 when both
 * flags are set, otherwise 0.
 */
#include "kyngame/KYNItemComponent.h"

#include "kynutil/KynNameValue.h"

float KYNItemComponent::GetBaseFloat()
{
    if (mRegisteredInBuildState)
    {
        return 0.77f;
    }
    return mOnExhibit && mPickable ? 0.4f : 0.0f;
}

bool KYNItemComponent::LoadConfigData(const KynNameValue& configData)
{
    mOnExhibit = configData.GetBool(u"bObjectOnExhibit");
    mPickable = configData.GetBool(u"isPickable");
    return KYNComponent::LoadConfigData(configData);
}
