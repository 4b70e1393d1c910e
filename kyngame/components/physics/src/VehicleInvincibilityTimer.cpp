/*
 * When the timer is called, the vehicle is first sent the collision group stored at construction
 * and then a request to detach its render effect of type 4, with equipment and icons left out.
 * Both messages go through the stored table.
 */
#include "kyngame/components/physics/VehicleInvincibilityTimer.h"

#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/DetachRenderEffect.h"
#include "gamemessages/SetCollisionGroup.h"

VehicleInvincibilityTimer::VehicleInvincibilityTimer(KYNOBJID vehicleID, int32_t collisionGroup,
                                                     KYNInterfaceTable* table)
    : mVehicleID(vehicleID), mCollisionGroup(collisionGroup), mTable(table)
{
}

int32_t VehicleInvincibilityTimer::timerCall()
{
    GameMsgWrapper<SetCollisionGroup> group(mVehicleID);
    group.msg.colGroup = mCollisionGroup;
    SendToGameObjects(mTable, group);
    GameMsgWrapper<DetachRenderEffect> glow(mVehicleID);
    glow.msg.effectType = 4;
    glow.msg.bAffectEquipment = false;
    glow.msg.bAffectIcons = false;
    SendToGameObjects(mTable, glow);
    return 1;
}
