/*
 * Moves the local player's ghost reference position along with a camera while active. Start turns
 * the override on and sends the first position, Update sends later ones once enough time and
 * distance have passed, and Stop turns the override off and clears the state. The player's id is
 * asked for anew at each send.
 */
#include "kyncamera/CameraGhostUpdater.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/SetGhostReferencePosition.h"
#include "gamemessages/ToggleGhostReferenceOverride.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynFrameTimer.h"

namespace
{
constexpr float kResendSeconds = 1.0f;
// Compared with a squared length, so 100 stands for a move of 10 units.
constexpr float kResendSquaredDistance = 100.0f;

KYNOBJID LocalPlayer(KYNInterfaceTable& table)
{
    KYNMsg5004 player;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
    return player.localCharacterID;
}
} // namespace

void CameraGhostUpdater::Start(const NiPoint3& position)
{
    if (active)
    {
        return;
    }
    active = true;
    lastTime = GetKynFrameTimer().GetTimeSeconds();
    lastPosition = position;
    ToggleOverride(true);
    UpdateGhost(position);
}

void CameraGhostUpdater::Update(const NiPoint3& position)
{
    if (!active)
    {
        return;
    }
    const float now = GetKynFrameTimer().GetTimeSeconds();
    if (now - lastTime < kResendSeconds)
    {
        return;
    }
    // The time is stored before the distance test, so the distance is tested at most once a
    // second. lastPosition changes only on a send, so slow movement adds up: 6 units after one
    // second send nothing, 12 units after two seconds do.
    lastTime = now;
    if ((position - lastPosition).SqrLength() < kResendSquaredDistance)
    {
        return;
    }
    lastPosition = position;
    UpdateGhost(position);
}

void CameraGhostUpdater::Stop()
{
    if (!active)
    {
        return;
    }
    ToggleOverride(false);
    active = false;
    lastPosition = NiPoint3::ZERO;
    lastTime = 0.0f;
}

void CameraGhostUpdater::ToggleOverride(bool on)
{
    GameMsgWrapper<ToggleGhostReferenceOverride> toggle(LocalPlayer(table));
    toggle.msg.override = on;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &toggle, KYN_MSG_SITE);
}

void CameraGhostUpdater::UpdateGhost(const NiPoint3& position)
{
    GameMsgWrapper<SetGhostReferencePosition> ghost(LocalPlayer(table));
    ghost.msg.pos = position;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &ghost, KYN_MSG_SITE);
}
