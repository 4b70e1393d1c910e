/*
 * Each query fills a message on the stack, sends it to the game-object interface and reads the
 * answer from the same message once the call returns, so a field that no handler writes keeps its
 * starting value.
 */
#include "EffectQueries.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceTable.h"

namespace EffectQueries
{
NiPoint3 PositionOf(KYNOBJID objectId)
{
    GameMsgWrapper<GetPosition> query(objectId);
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    return query.msg.pos;
}

NiQuaternion RotationOf(KYNOBJID objectId)
{
    GameMsgWrapper<GetRotation> query(objectId);
    // Preset so that an unanswered query returns a w of 1.
    query.msg.w = 1.0f;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    return NiQuaternion(query.msg.w, query.msg.x, query.msg.y, query.msg.z);
}

KYNOBJID LocalPlayer()
{
    KYNMsg5004 player;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
    return player.localCharacterID;
}

bool LocalPlayerDistance(const NiNode& kNode, float& fDistance)
{
    const KYNOBJID player = LocalPlayer();
    if (player == 0)
    {
        // fDistance stays unwritten here, so callers must test the result first.
        return false;
    }
    fDistance = (PositionOf(player) - kNode.GetWorldTranslate()).Length();
    return true;
}
} // namespace EffectQueries
