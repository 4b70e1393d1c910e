/*
 * When it fires, the timer asks the object for its icon state and sends icon type 0 only if that
 * still equals the state given at construction, so an icon changed meanwhile stays.
 */
#include "kyngame/components/combat/PetIconTimer.h"

#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/GetIconAboveHeadState.h"
#include "gamemessages/SetIconAboveHead.h"

PetIconTimer::PetIconTimer(KYNOBJID objectID, int32_t iconState, KYNInterfaceTable* table)
    : mObjectID(objectID), mIconState(iconState), mTable(table)
{
}

int32_t PetIconTimer::timerCall()
{
    GameMsgWrapper<GetIconAboveHeadState> state(mObjectID);
    SendToGameObjects(mTable, state);
    if (state.msg.iIconState == mIconState)
    {
        GameMsgWrapper<SetIconAboveHead> off(mObjectID);
        off.msg.iconType = 0;
        SendToGameObjects(mTable, off);
    }
    return 1;
}
