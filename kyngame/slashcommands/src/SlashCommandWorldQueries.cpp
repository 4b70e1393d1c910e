// What a slash command asks the game about the world: the controlled object, the local character, the object
// under the cursor and the property holding a point.
#include "kyngame/SlashCommandHelpers.h"

#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/KYNMsg5033.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kynutil/KynWorldUtils.h"

#include "gamemessages/GetPropertyData.h"
#include "gamemessages/IsModelWithinPropertyBounds.h"

namespace
{
constexpr ZIM kPropertyTemplate = 3315;
// The value of the property record's twelfth field that claims every point.
constexpr int32_t kPropertyHoldsEveryPoint = 1;
} // namespace

KYNOBJID getControlledObject()
{
    KYNMsg5006 controlled;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, controlled);
    return controlled.controlledID;
}

KYNOBJID getLocalCharacter()
{
    KYNMsg5004 local;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, local);
    return local.localCharacterID;
}

KYNOBJID PickObjectUnderCursor(int32_t collisionFilter)
{
    KYNOBJID hit = 0;
    return KynWorldUtils::RaycastFromMouse(nullptr, nullptr, &hit, collisionFilter) ? hit : 0;
}

KYNOBJID FindPropertyContainingPoint(const NiPoint3& point)
{
    KYNMsg5033 properties;
    properties.templateID = kPropertyTemplate;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, properties);
    for (KYNOBJID id : properties.objectIDs)
    {
        GameMsgWrapper<GetPropertyData> data(id);
        if (!SendToObject(data))
        {
            continue;
        }
        if (data.msg.data.value12 == kPropertyHoldsEveryPoint)
        {
            return id;
        }
        GameMsgWrapper<IsModelWithinPropertyBounds> bounds(id);
        bounds.msg.propertyID = 0;
        bounds.msg.modelBoxMins = point;
        bounds.msg.modelBoxMaxs = point;
        bounds.msg.bIncludeHeight = false;
        if (SendToObject(bounds) && bounds.msg.result)
        {
            return id;
        }
    }
    return 0;
}
