/*
 * Serves three HUD scenes through their messages: the team list, the rebuild countdown and the
 * rebuild timer. For the team, commands from the movie become game messages for the local
 * character, and a member list message rebuilds the rows, with health and armor asked for member
 * by member. The other two scenes turn their messages into calls on their movies. Nothing is
 * remembered here between calls, so what is shown follows from the latest messages and the movie's
 * own state.
 */
#include "kynUIScenes/UIS_HudLife.h"

#include "kynUIScenes/UISceneGame.h"

#include "gamemessages/GetArmor.h"
#include "gamemessages/GetHealth.h"
#include "gamemessages/GetMaxArmor.h"
#include "gamemessages/GetMaxHealth.h"
#include "gamemessages/LeaveTeamMsg.h"
#include "gamemessages/RequestTeamUIUpdate.h"
#include "gamemessages/TeamGetSizeMsg.h"
#include "gamemessages/TeamKickPlayerMsg.h"
#include "gamemessages/TeamMember.h"
#include "gamemessages/TeamSetLeaderSendMsg.h"
#include "gamemessages/TeamSetLootMsg.h"
#include "kynui/UIAddRebuildTime.h"
#include "kynui/UIMsg14095.h"
#include "kynui/UIMsg14096.h"
#include "kynui/UIMsg14104.h"
#include "kynui/UISceneCommand.h"
#include "kynui/UIShowRebuildTimer.h"
#include "kynui/UIStartRebuildTimer.h"

#include <climits>

namespace
{
// The local player's own entry in the list gets no row: it only carries the leader mark.
constexpr double kLocalPlayerPosition = -1.0;

// The quit command is tried first and ends the handling. The rest are told apart by four-letter
// codes, and a code that matches none of them sends nothing.
void HandlePartyCommand(KYNInterfaceTable& table, const UISceneCommand& command)
{
    const KYNOBJID local = UISceneLocalCharacter(table);
    if (HandleUISceneQuitCommand(command.command))
    {
        return;
    }
    if (IsUISceneCommand(command.command, UISceneCommandCode("leav")))
    {
        GameMsgWrapper<LeaveTeamMsg> leave(local);
        SendUISceneGameMessage(table, leave);
    }
    else if (IsUISceneCommand(command.command, UISceneCommandCode("teki")))
    {
        GameMsgWrapper<TeamKickPlayerMsg> kick(local);
        // The movie names the member to kick by the text of its argument, not by an object id; the
        // leader command below does the same.
        kick.msg.wsName = UISceneArgumentText(command.arguments);
        SendUISceneGameMessage(table, kick);
    }
    else if (IsUISceneCommand(command.command, UISceneCommandCode("teop")))
    {
        // A typed 257 therefore goes out as 1, and -1 as 255.
        GameMsgWrapper<TeamSetLootMsg> loot(local);
        // The option travels as one byte: the low byte of the number the movie typed.
        loot.msg.ucLootFlag = static_cast<uint8_t>(static_cast<uint32_t>(UISceneArgumentInt(command.arguments)));
        SendUISceneGameMessage(table, loot);
    }
    else if (IsUISceneCommand(command.command, UISceneCommandCode("tele")))
    {
        GameMsgWrapper<TeamSetLeaderSendMsg> leader(local);
        leader.msg.wsName = UISceneArgumentText(command.arguments);
        SendUISceneGameMessage(table, leader);
    }
}

// Rebuilds the whole list instead of updating it: the movie's team is disbanded first, then the
// rows are added again. A null list means there is no team and leaves the movie cleared.
void ShowTeam(KYNInterfaceTable& table, KVUISceneBase* scene, const std::vector<TeamMember>* members)
{
    const KYNOBJID local = UISceneLocalCharacter(table);
    UISceneInvokeString(scene, "_root.disbandTeam");
    if (members == nullptr)
    {
        return;
    }
    double position = 0.0;
    for (const TeamMember& member : *members)
    {
        // Positions start at 1 and count the local player too, though that entry gets no row. With
        // the local player second of three, the rows are numbered 1 and 3, so a position is the
        // member's place in the list and not the row's.
        position += 1.0;
        if (member.id == local)
        {
            if (member.isLeader)
            {
                UISceneInvoke(scene, "setTeamLeader", {UISceneNumber(kLocalPlayerPosition)});
            }
            continue;
        }
        // The row is added before its hearts, armor and leader mark, which refer to it by the same
        // position.
        UISceneInvoke(scene, "addTeammate", {UISceneNumber(position), UISceneText(member.name)});
        // A member whose object is not on this client answers nothing: 0 of 0.
        GameMsgWrapper<GetHealth> health(member.id);
        GameMsgWrapper<GetMaxHealth> maxHealth(member.id);
        GameMsgWrapper<GetArmor> armor(member.id);
        GameMsgWrapper<GetMaxArmor> maxArmor(member.id);
        // The four answers are written into the wrappers during the sends, so they can be read
        // straight afterwards.
        SendUISceneGameMessage(table, health);
        SendUISceneGameMessage(table, maxHealth);
        SendUISceneGameMessage(table, armor);
        SendUISceneGameMessage(table, maxArmor);
        UISceneInvoke(scene, "setTeammateHearts",
                      {UISceneNumber(position), UISceneNumber(health.msg.health), UISceneNumber(maxHealth.msg.health)});
        UISceneInvoke(scene, "setTeammateArmor",
                      {UISceneNumber(position), UISceneNumber(armor.msg.armor), UISceneNumber(maxArmor.msg.armor)});
        if (member.isLeader)
        {
            UISceneInvoke(scene, "setTeamLeader", {UISceneNumber(position)});
        }
    }
}
} // namespace

// Returns true on every path: having no controlled object, no local character or no team only
// means there is nothing to ask for.
bool UIS_HudLife_SceneStart(KVUIManager* manager, KVUISceneBase*)
{
    KYNInterfaceTable& table = UISceneTable(manager);
    if (UISceneControlledObject(table) == 0)
    {
        return true;
    }
    const KYNOBJID local = UISceneLocalCharacter(table);
    if (local == 0)
    {
        return true;
    }
    GameMsgWrapper<TeamGetSizeMsg> size(local);
    SendUISceneGameMessage(table, size);
    // Outside a team the size is 0 and no update is requested.
    if (size.msg.size != 0)
    {
        // The team component answers with the member list, so a scene loaded within a team fills at once.
        GameMsgWrapper<RequestTeamUIUpdate> update(local);
        SendUISceneGameMessage(table, update);
    }
    return true;
}

// Acts on the movie's commands and on the member list; other messages are answered true and
// ignored.
bool UIS_HudLife_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message)
{
    if (message == nullptr)
    {
        return true;
    }
    KYNInterfaceTable& table = UISceneTable(manager);
    if (message->msgID == UISceneCommand::kID)
    {
        HandlePartyCommand(table, *static_cast<UISceneCommand*>(message));
    }
    else if (message->msgID == UIMsg14104::kID)
    {
        ShowTeam(table, scene, static_cast<UIMsg14104*>(message)->members);
    }
    return true;
}

bool UIS_HudRebuildCountdown_iSendMessage(KVUIManager*, KVUISceneBase* scene, BaseMessage* message)
{
    if (message == nullptr)
    {
        return true;
    }
    switch (message->msgID)
    {
    case UISceneCommand::kID:
        // "rdpo" is the movie's answer to "_root.getPosition"; the place is taken and not used further.
        HandleUISceneQuitCommand(static_cast<UISceneCommand*>(message)->command);
        break;
    case UIMsg14095::kID:
        // Showing and hiding are both followed by a request for the movie's position.
        UISceneInvokeString(scene,
                            static_cast<UIMsg14095*>(message)->show ? "_root.showCountdown" : "_root.hideCountdown");
        UISceneInvokeString(scene, "_root.getPosition");
        break;
    case UIMsg14096::kID:
        if (static_cast<UIMsg14096*>(message)->show)
        {
            // Differs from the message above only in how it shows the countdown; hiding goes
            // through the same movie function.
            UISceneInvoke(scene, "_root.showNewCountdown", {});
        }
        else
        {
            UISceneInvokeString(scene, "_root.hideCountdown");
        }
        UISceneInvokeString(scene, "_root.getPosition");
        break;
    default:
        break;
    }
    return true;
}

// Converts seconds to the milliseconds the timer movie is given, held within the int32_t range.
// The product is formed in 64 bits, since 32 would overflow before it could be tested: 90 gives
// 90000, 2147483 still fits as 2147483000, and 2147484 is cut to INT32_MAX. Large negative values
// stop at INT32_MIN in the same way.
int32_t UIRebuildTimerMilliseconds(int32_t seconds)
{
    const int64_t milliseconds = static_cast<int64_t>(seconds) * 1000;
    if (milliseconds > INT32_MAX)
    {
        return INT32_MAX;
    }
    return milliseconds < INT32_MIN ? INT32_MIN : static_cast<int32_t>(milliseconds);
}

bool UIS_HudRebuildTimer_iSendMessage(KVUIManager*, KVUISceneBase* scene, BaseMessage* message)
{
    if (message == nullptr)
    {
        return true;
    }
    switch (message->msgID)
    {
    case UIShowRebuildTimer::kID:
        UISceneInvoke(scene, "_root.Display", {UISceneBool(static_cast<UIShowRebuildTimer*>(message)->show)});
        break;
    case UIStartRebuildTimer::kID:
        UISceneInvoke(scene, "_root.startTimer",
                      {UISceneNumber(UIRebuildTimerMilliseconds(static_cast<UIStartRebuildTimer*>(message)->time))});
        break;
    // Added time is converted like the start time, so both reach the movie in one unit. A negative
    // value stays negative.
    case UIAddRebuildTime::kID:
        UISceneInvoke(scene, "_root.addTime",
                      {UISceneNumber(UIRebuildTimerMilliseconds(static_cast<UIAddRebuildTime*>(message)->time))});
        break;
    default:
        break;
    }
    return true;
}
