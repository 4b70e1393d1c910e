// The network client's handlers of the chat server's team packets.
#include "kynnetclient/KynNetClient.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetName.h"
#include "gamemessages/IsPlayerInIgnoreListMsg.h"
#include "gamemessages/TeamAddPlayerMsg.h"
#include "gamemessages/TeamDisbandMsg.h"
#include "gamemessages/TeamGetSizeMsg.h"
#include "gamemessages/TeamInviteMsg.h"
#include "gamemessages/TeamRemovePlayerMsg.h"
#include "gamemessages/TeamSetLeaderMsg.h"
#include "gamemessages/TeamSetLootMsg.h"
#include "kyngame/KYNReplicaWString.h"
#include "kyninterface/KYNInterfaceTable.h"

#include "KynSocialPacket.h"

#include <vector>

namespace
{
// The smallest team member entry: an object id and an empty name.
constexpr uint32_t kTeamMemberMinBytes = 8 + 4;

struct TeamMember
{
    KYNOBJID id = 0;
    std::u16string name;
};

// A member count of 8 bits and the members; false when the count cannot be what the bytes hold.
bool ReadTeamMembers(BitStream& body, std::vector<TeamMember>& members)
{
    uint8_t count = 0;
    if (!body.Read(count) || uint32_t(count) * kTeamMemberMinBytes > body.GetNumberOfUnreadBits() / 8)
    {
        body.SetReadError();
        return false;
    }
    members.resize(count);
    for (TeamMember& member : members)
    {
        if (!body.Read(member.id) || !KYNReplicaWString::Read(body, member.name))
        {
            return false;
        }
    }
    return true;
}
} // namespace

using KynSocialPacket::SendTo;

void KynNetClient::AddTeamPlayer(bool leader, KYNOBJID id, const std::u16string& name)
{
    SendTo<TeamAddPlayerMsg>(mTable, mLocalCharacter,
                             [&](TeamAddPlayerMsg& msg)
                             {
                                 msg.bIsLeader = leader;
                                 msg.i64CharID = id;
                                 msg.wsName = name;
                             });
}

void KynNetClient::SetTeamLoot(uint8_t loot)
{
    SendTo<TeamSetLootMsg>(mTable, mLocalCharacter, [&](TeamSetLootMsg& msg) { msg.ucLootFlag = loot; });
}

uint32_t KynNetClient::GetLocalTeamSize()
{
    GameMsgWrapper<TeamGetSizeMsg> size(mLocalCharacter);
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &size, KYN_MSG_SITE);
    return size.msg.size;
}

void KynNetClient::Process_Chat_TeamInvite(BitStream& body)
{
    std::u16string inviter;
    KYNOBJID inviterID = 0;
    if (!KYNReplicaWString::Read(body, inviter) || !body.Read(inviterID))
    {
        return;
    }
    GameMsgWrapper<IsPlayerInIgnoreListMsg> ignored(mLocalCharacter);
    ignored.msg.wsName = inviter;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &ignored, KYN_MSG_SITE);
    if (!ignored.msg.bIsIgnored)
    {
        ChatLine(u"MSG_TEAM_NAME_WANTS_YOU_TO_BE_ON_TEAM", inviter);
    }
    SendTo<TeamInviteMsg>(mTable, mLocalCharacter, [&](TeamInviteMsg& msg) { msg.wsName = inviter; });
}

void KynNetClient::Process_Chat_TeamInviteInitialResponse(BitStream& body)
{
    uint8_t result = 0;
    std::u16string name;
    if (!body.Read(result) || !KYNReplicaWString::Read(body, name))
    {
        return;
    }
    static const char16_t* const kLines[] = {
        u"MSG_GUILD_INVITATION_SENT_TO_NAME", u"MSG_GENERIC_NAME_IS_NOT_ONLINE",
        u"MSG_TEAM_NAME_IS_ALREADY_IN_A_TEAM", u"MSG_TEAM_NAME_ALREADY_HAS_A_TEAM_INVITE_PENDING"};
    ChatLine(result < 4 ? kLines[result] : u"MSG_TEAM_COULD_NOT_INVITE_NAME", name);
}

void KynNetClient::Process_Chat_TeamInviteFinalResponse(BitStream& body)
{
    uint8_t result = 0;
    std::u16string invitee;
    KYNOBJID inviteeID = 0;
    if (!body.Read(result) || !KYNReplicaWString::Read(body, invitee) || !body.Read(inviteeID))
    {
        return;
    }
    switch (result)
    {
    case 0:
        break;
    case 1:
        ChatLine(u"MSG_TEAM_NAME_DECLINED_YOUR_INVITATION", invitee);
        return;
    case 2:
        ChatLine(u"MSG_GENERIC_NAME_IS_NOT_ONLINE", invitee);
        return;
    default:
        ChatLine(u"MSG_TEAM_COULD_NOT_INVITE_NAME", invitee);
        return;
    }
    ChatLine(u"MSG_TEAM_NAME_ACCEPTED_INVITATION", invitee);
    if (GetLocalTeamSize() == 0)
    {
        GameMsgWrapper<GetName> own(mLocalCharacter);
        mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &own, KYN_MSG_SITE);
        AddTeamPlayer(true, mLocalCharacter, own.msg.name);
        AddTeamPlayer(false, inviteeID, invitee);
        SetTeamLoot(0);
        return;
    }
    AddTeamPlayer(false, inviteeID, invitee);
}

void KynNetClient::Process_Chat_TeamInviteConfirm(BitStream& body)
{
    uint8_t admitted = 0;
    uint8_t loot = 0;
    KYNOBJID leaderID = 0;
    std::u16string leader;
    std::vector<TeamMember> members;
    if (!body.Read(admitted) || !body.Read(loot) || !body.Read(leaderID) ||
        !KYNReplicaWString::Read(body, leader) || !ReadTeamMembers(body, members))
    {
        return;
    }
    if (admitted == 0)
    {
        ChatLine(u"MSG_TEAM_NOT_BE_ADDED_TO_THE_TEAM", leader);
        return;
    }
    AddTeamPlayer(true, leaderID, leader);
    for (const TeamMember& member : members)
    {
        AddTeamPlayer(false, member.id, member.name);
    }
    GameMsgWrapper<GetName> own(mLocalCharacter);
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &own, KYN_MSG_SITE);
    AddTeamPlayer(false, mLocalCharacter, own.msg.name);
    SetTeamLoot(loot);
    ChatLine(u"MSG_TEAM_YOU_HAVE_BEEN_ADDED_TO_THE_TEAM", leader);
}

void KynNetClient::Process_Chat_TeamGetStatus(BitStream& body)
{
    uint8_t hasTeam = 0;
    uint8_t loot = 0;
    KYNOBJID leaderID = 0;
    std::u16string leader;
    std::vector<TeamMember> members;
    if (!body.Read(hasTeam) || !body.Read(loot) || !body.Read(leaderID) ||
        !KYNReplicaWString::Read(body, leader) || !ReadTeamMembers(body, members))
    {
        return;
    }
    if (hasTeam == 0 || GetLocalTeamSize() != 0)
    {
        return;
    }
    AddTeamPlayer(true, leaderID, leader);
    for (const TeamMember& member : members)
    {
        AddTeamPlayer(false, member.id, member.name);
    }
    SetTeamLoot(loot);
}

void KynNetClient::Process_Chat_TeamAddPlayer(BitStream& body)
{
    KYNOBJID id = 0;
    std::u16string name;
    if (!body.Read(id) || !KYNReplicaWString::Read(body, name))
    {
        return;
    }
    AddTeamPlayer(false, id, name);
    ChatLine(u"MSG_TEAM_NAME_HAS_BEEN_ADDED_TO_THE_TEAM", name);
}

void KynNetClient::Process_Chat_TeamRemovePlayer(BitStream& body)
{
    uint8_t disband = 0;
    uint8_t kicked = 0;
    KYNOBJID id = 0;
    std::u16string name;
    KYNOBJID leaderID = 0;
    std::u16string leader;
    if (!body.Read(disband) || !body.Read(kicked) || !body.Read(id) || !KYNReplicaWString::Read(body, name) ||
        !body.Read(leaderID) || !KYNReplicaWString::Read(body, leader))
    {
        return;
    }
    if (id == mLocalCharacter)
    {
        ChatLine(kicked != 0 ? u"MSG_TEAM_YOU_HAVE_BEEN_UNINVITED_FROM_TEAM" : u"MSG_TEAM_YOU_LEFT_TEAM",
                 name);
        SendTo<TeamDisbandMsg>(mTable, mLocalCharacter, [](TeamDisbandMsg&) {});
        return;
    }
    ChatLine(kicked != 0 ? u"MSG_TEAM_NAME_HAS_BEEN_UNINVITED_FROM_TEAM" : u"MSG_TEAM_NAME_HAS_LEFT_TEAM",
             name);
    if (disband != 0)
    {
        ChatLine(u"MSG_TEAM_TEAM_HAS_BEEN_DISBANDED", name);
        SendTo<TeamDisbandMsg>(mTable, mLocalCharacter, [](TeamDisbandMsg&) {});
        return;
    }
    SendTo<TeamRemovePlayerMsg>(mTable, mLocalCharacter,
                                [&](TeamRemovePlayerMsg& msg)
                                {
                                    msg.i64CharID = id;
                                    msg.wsName = name;
                                });
    SendTo<TeamSetLeaderMsg>(mTable, mLocalCharacter, [&](TeamSetLeaderMsg& msg) { msg.wsName = leader; });
}

void KynNetClient::Process_Chat_TeamSetLeader(BitStream& body)
{
    KYNOBJID id = 0;
    std::u16string name;
    if (!body.Read(id) || !KYNReplicaWString::Read(body, name))
    {
        return;
    }
    ChatLine(u"MSG_TEAM_NAME_HAS_BEEN_MADE_LEADER", name);
    SendTo<TeamSetLeaderMsg>(mTable, mLocalCharacter, [&](TeamSetLeaderMsg& msg) { msg.wsName = name; });
}

void KynNetClient::Process_Chat_TeamSetLoot(BitStream& body)
{
    uint8_t value = 0;
    if (!body.Read(value))
    {
        return;
    }
    ChatLine(value == 1 ? u"MSG_TEAM_LOOT_HAS_BEEN_SET_FREE_FOR_ALL"
                        : u"MSG_TEAM_LOOT_HAS_BEEN_SET_ROUND_ROBIN",
             u"");
}
