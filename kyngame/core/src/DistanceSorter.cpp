/*
 * Orders object ids by squared distance to a fixed point, asking each object for its position by
 * message at every comparison, so a long sort sends many messages.
 */
#include "kyngame/DistanceSorter.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "kyninterface/KYNInterfaceTable.h"

namespace KYNGame
{
float DistanceSorter::SquaredDistance(KYNOBJID id) const
{
    GameMsgWrapper<GetPosition> position(id);
    KYNInterfaceTable& table = mTable != nullptr ? *mTable : GetKYNInterfaceTable();
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &position, KYN_MSG_SITE);
    const float dx = position.msg.pos.x - mPoint.x;
    const float dy = position.msg.pos.y - mPoint.y;
    const float dz = position.msg.pos.z - mPoint.z;
    // No square root is taken: it would not change the order.
    return dx * dx + dy * dy + dz * dz;
}

bool DistanceSorter::operator()(KYNOBJID a, KYNOBJID b) const
{
    const float first = SquaredDistance(a);
    return first < SquaredDistance(b);
}
} // namespace KYNGame
