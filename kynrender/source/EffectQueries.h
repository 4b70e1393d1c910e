#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

// What the object render effects ask the game-object interface: an object's position and rotation and the
// local player's distance.
namespace EffectQueries
{
NiPoint3 PositionOf(KYNOBJID objectId);
NiQuaternion RotationOf(KYNOBJID objectId);
// The local player's id, 0 when there is none.
KYNOBJID LocalPlayer();
// The local player's distance to the node's world position; false when there is no local player.
bool LocalPlayerDistance(const NiNode& kNode, float& fDistance);
} // namespace EffectQueries
