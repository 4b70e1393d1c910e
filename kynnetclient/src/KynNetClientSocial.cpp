// The network client's handlers of the chat server's friends, ignore, team and guild packets and of the world
// server's blueprint answers.
#include "kynnetclient/KynNetClient.h"

#include "client/KYNTranslator.h"
#include "gamemessages/AddFriendResponseMsg.h"
#include "gamemessages/AddIgnoreResponseMsg.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/ChatConnectionUpdate.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GuildAddPlayer.h"
#include "gamemessages/GuildInvite.h"
#include "gamemessages/GuildMemberList.h"
#include "gamemessages/GuildRemovePlayer.h"
#include "gamemessages/GuildSetOnlineStatus.h"
#include "gamemessages/GuildUpdatePlayerName.h"
#include "gamemessages/IsPlayerInIgnoreListMsg.h"
#include "gamemessages/PopulateGuild.h"
#include "gamemessages/RemoveFriendResponseMsg.h"
#include "gamemessages/RemoveIgnoreResponseMsg.h"
#include "gamemessages/RepopulateFriendsListMsg.h"
#include "gamemessages/RepopulateIgnoreListMsg.h"
#include "gamemessages/RequestGuildData.h"
#include "gamemessages/TeamAddPlayerMsg.h"
#include "gamemessages/TeamDisbandMsg.h"
#include "gamemessages/TeamGetSizeMsg.h"
#include "gamemessages/TeamInviteMsg.h"
#include "gamemessages/TeamRemovePlayerMsg.h"
#include "gamemessages/TeamSetLeaderMsg.h"
#include "gamemessages/TeamSetLootMsg.h"
#include "gamemessages/TeamUpdatePlayerNameMsg.h"
#include "gamemessages/UpdateFriendMsg.h"
#include "kyngame/KYNReplicaWString.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/KynBlueprintList.h"
#include "kynnetclient/KynChatLine.h"
#include "kynnetclient/KynClientMailManager.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynruzadezoreru/BBBMsg2023.h"
#include "kynruzadezoreru/BBBMsg2024.h"
#include "kynruzadezoreru/BBBMsg2025.h"
#include "kynruzadezoreru/BBBMsg2026.h"
#include "kynruzadezoreru/BBBMsg2027.h"
#include "kynruzadezoreru/BBBMsg2028.h"
#include "kynruzadezoreru/BBBMsg2029.h"
#include "kynruzadezoreru/BBBMsg2030.h"
#include "kynui/UIPalettePopulateBBBObjects.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"

namespace
{
// The smallest team member entry: an object id and an empty name.
constexpr uint32_t kTeamMemberMinBytes = 8 + 4;

template <typename Msg, typename Fill> bool SendTo(KYNInterfaceTable& table, KYNOBJID target, Fill&& fill)
{
    GameMsgWrapper<Msg> wrapper(target);
    fill(wrapper.msg);
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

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

// The unread rest of the stream, which a list message hands on as it came.
const uint8_t* Rest(const BitStream& body)
{
    return body.GetData() + body.GetReadOffset() / 8;
}

// How many whole bytes of it there are, so that the list's reader stays inside the packet.
uint32_t RestBytes(const BitStream& body)
{
    return static_cast<uint32_t>(body.GetNumberOfUnreadBits() / 8);
}
} // namespace

void KynNetClient::ChatLine(const char16_t* key, const std::u16string& name)
{
    KynNameValue params;
    params.SetWString(u"name", name);
    KynChatLine::Show(mTable, GetKYNTranslator().TranslateWithParams(key, &params, nullptr));
}

bool KynNetClient::HandleSocialPacket(uint32_t packetID, BitStream& body)
{
    switch (packetID)
    {
    case MSG_CLIENT_ADD_FRIEND_RESPONSE:
    case MSG_CLIENT_REMOVE_FRIEND_RESPONSE:
    case MSG_CLIENT_GET_FRIENDS_LIST_RESPONSE:
    case MSG_CLIENT_UPDATE_FRIEND_NOTIFY:
        Process_Chat_FriendsPacket(packetID, body);
        return true;
    case MSG_CLIENT_ADD_IGNORE_RESPONSE:
    case MSG_CLIENT_REMOVE_IGNORE_RESPONSE:
    case MSG_CLIENT_GET_IGNORE_LIST_RESPONSE:
        Process_Chat_IgnorePacket(packetID, body);
        return true;
    case MSG_CLIENT_TEAM_INVITE:
        Process_Chat_TeamInvite(body);
        return true;
    case MSG_CLIENT_TEAM_INVITE_INITIAL_RESPONSE:
        Process_Chat_TeamInviteInitialResponse(body);
        return true;
    case MSG_CLIENT_TEAM_INVITE_FINAL_RESPONSE:
        Process_Chat_TeamInviteFinalResponse(body);
        return true;
    case MSG_CLIENT_TEAM_INVITE_CONFIRM:
        Process_Chat_TeamInviteConfirm(body);
        return true;
    case MSG_CLIENT_TEAM_GET_STATUS:
        Process_Chat_TeamGetStatus(body);
        return true;
    case MSG_CLIENT_TEAM_ADD_PLAYER:
        Process_Chat_TeamAddPlayer(body);
        return true;
    case MSG_CLIENT_TEAM_REMOVE_PLAYER:
        Process_Chat_TeamRemovePlayer(body);
        return true;
    case MSG_CLIENT_TEAM_SET_LEADER:
        Process_Chat_TeamSetLeader(body);
        return true;
    case MSG_CLIENT_TEAM_SET_LOOT:
        Process_Chat_TeamSetLoot(body);
        return true;
    case MSG_CLIENT_GUILD_INVITE:
        Process_Chat_GuildInvite(body);
        return true;
    case MSG_CLIENT_GUILD_ADD_PLAYER:
        Process_Chat_GuildAddPlayer(body);
        return true;
    case MSG_CLIENT_GUILD_REMOVE_PLAYER:
        Process_Chat_GuildRemovePlayer(body);
        return true;
    case MSG_CLIENT_GUILD_LOGIN_LOGOUT:
        Process_Chat_GuildLoginLogout(body);
        return true;
    case MSG_CLIENT_GUILD_DATA:
        Process_Chat_GuildData(body);
        return true;
    case MSG_CLIENT_GUILD_CREATE_RESPONSE:
        Process_Chat_GuildCreateReponse(body);
        return true;
    case MSG_CLIENT_GUILD_INVITE_CONFIRM:
        Process_Chat_GuildInviteConfirm(body);
        return true;
    case MSG_CLIENT_UPDATE_CHARACTER_NAME:
        Process_Chat_UpdateCharacterName(body);
        return true;
    case MSG_CLIENT_CHAT_CONNECT_RESPONSE:
        Process_Chat_ConnectResponse(body);
        return true;
    case MSG_CLIENT_MAIL:
        mMailManager->HandlePacket(body);
        return true;
    case MSG_CLIENT_MINIMUM_CHAT_MODE_RESPONSE:
    case MSG_CLIENT_MINIMUM_CHAT_MODE_RESPONSE_PRIVATE:
        Process_Chat_MinimumChatModeResponse(packetID == MSG_CLIENT_MINIMUM_CHAT_MODE_RESPONSE_PRIVATE, body);
        return true;
    case MSG_CLIENT_STRING_CHECK_RESPONSE:
        Process_World_StringCheckResponse(body);
        return true;
    case MSG_CLIENT_BLUEPRINT_GET_ALL_DATA_RESPONSE:
        Process_World_BlueprintGetAllDataResponse(body);
        return true;
    default:
        return false;
    }
}

void KynNetClient::Process_Chat_FriendsPacket(uint32_t packetID, BitStream& body)
{
    uint8_t result = 0;
    if (packetID != MSG_CLIENT_UPDATE_FRIEND_NOTIFY && !body.Read(result))
    {
        return;
    }
    if (packetID == MSG_CLIENT_GET_FRIENDS_LIST_RESPONSE)
    {
        uint16_t count = 0;
        if (!body.Read(count))
        {
            return;
        }
        if (result == 0 && count != 0)
        {
            const uint8_t* list = Rest(body);
            SendTo<RepopulateFriendsListMsg>(mTable, mLocalCharacter,
                                             [&](RepopulateFriendsListMsg& msg)
                                             {
                                                 msg.friendBuffer =
                                                     reinterpret_cast<char*>(const_cast<uint8_t*>(list));
                                                 msg.friendBufferBytes = RestBytes(body);
                                                 msg.uiNumFriends = count;
                                             });
        }
        else if (result != 0)
        {
            ChatLine(u"MSG_FRIENDS_LIST_UNAVAILABLE", u"");
        }
        return;
    }
    uint8_t online = 0;
    std::u16string name;
    std::u16string zone;
    if (packetID != MSG_CLIENT_REMOVE_FRIEND_RESPONSE && !body.Read(online))
    {
        return;
    }
    if (!KYNReplicaWString::Read(body, name) ||
        (packetID != MSG_CLIENT_REMOVE_FRIEND_RESPONSE && !KYNReplicaWString::Read(body, zone)))
    {
        return;
    }
    if (result != 0)
    {
        ChatLine(packetID == MSG_CLIENT_ADD_FRIEND_RESPONSE ? u"MSG_FRIENDS_COULD_NOT_ADD_NAME"
                                                            : u"MSG_FRIENDS_COULD_NOT_REMOVE_NAME",
                 name);
        return;
    }
    switch (packetID)
    {
    case MSG_CLIENT_ADD_FRIEND_RESPONSE:
        SendTo<AddFriendResponseMsg>(mTable, mLocalCharacter,
                                     [&](AddFriendResponseMsg& msg)
                                     {
                                         msg.bOnline = online;
                                         msg.wsName = name;
                                         msg.wsZoneName = zone;
                                     });
        break;
    case MSG_CLIENT_REMOVE_FRIEND_RESPONSE:
        SendTo<RemoveFriendResponseMsg>(mTable, mLocalCharacter,
                                        [&](RemoveFriendResponseMsg& msg) { msg.wsName = name; });
        break;
    default:
        SendTo<UpdateFriendMsg>(mTable, mLocalCharacter,
                                [&](UpdateFriendMsg& msg)
                                {
                                    msg.bOnline = online;
                                    msg.wsName = name;
                                    msg.wsZoneName = zone;
                                });
        break;
    }
}

void KynNetClient::Process_Chat_IgnorePacket(uint32_t packetID, BitStream& body)
{
    uint8_t result = 0;
    if (!body.Read(result))
    {
        return;
    }
    if (packetID == MSG_CLIENT_GET_IGNORE_LIST_RESPONSE)
    {
        uint16_t count = 0;
        if (!body.Read(count))
        {
            return;
        }
        if (result == 0 && count != 0)
        {
            const uint8_t* list = Rest(body);
            SendTo<RepopulateIgnoreListMsg>(mTable, mLocalCharacter,
                                            [&](RepopulateIgnoreListMsg& msg)
                                            {
                                                msg.IgnoreBuffer =
                                                    reinterpret_cast<char*>(const_cast<uint8_t*>(list));
                                                msg.IgnoreBufferBytes = RestBytes(body);
                                                msg.uiNumIgnores = count;
                                            });
        }
        else if (result != 0)
        {
            ChatLine(u"MSG_IGNORE_LIST_UNAVAILABLE", u"");
        }
        return;
    }
    std::u16string name;
    std::u16string zone;
    if (!KYNReplicaWString::Read(body, name) ||
        (packetID == MSG_CLIENT_ADD_IGNORE_RESPONSE && !KYNReplicaWString::Read(body, zone)))
    {
        return;
    }
    if (result != 0)
    {
        ChatLine(packetID == MSG_CLIENT_ADD_IGNORE_RESPONSE ? u"MSG_IGNORE_COULD_NOT_ADD_NAME"
                                                            : u"MSG_IGNORE_COULD_NOT_REMOVE_NAME",
                 name);
        return;
    }
    if (packetID == MSG_CLIENT_ADD_IGNORE_RESPONSE)
    {
        SendTo<AddIgnoreResponseMsg>(mTable, mLocalCharacter,
                                     [&](AddIgnoreResponseMsg& msg)
                                     {
                                         msg.wsName = name;
                                         msg.wsZoneName = zone;
                                     });
    }
    else
    {
        SendTo<RemoveIgnoreResponseMsg>(mTable, mLocalCharacter,
                                        [&](RemoveIgnoreResponseMsg& msg) { msg.wsName = name; });
    }
}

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

void KynNetClient::Process_Chat_GuildInvite(BitStream& body)
{
    std::u16string guild;
    std::u16string sender;
    if (!KYNReplicaWString::Read(body, guild) || !KYNReplicaWString::Read(body, sender))
    {
        return;
    }
    SendTo<GuildInvite>(mTable, mLocalCharacter,
                        [&](GuildInvite& msg)
                        {
                            msg.wsGuildName = guild;
                            msg.wsSenderName = sender;
                        });
}

void KynNetClient::Process_Chat_GuildAddPlayer(BitStream& body)
{
    GameMsgWrapper<GuildAddPlayer> add(mLocalCharacter);
    uint8_t online = 0;
    if (!body.Read(online) || !body.Read(add.msg.i64PlayerID) || !body.Read(add.msg.ucRank) ||
        !KYNReplicaWString::Read(body, add.msg.wsPlayerName) ||
        !KYNReplicaWString::Read(body, add.msg.wsZoneName))
    {
        return;
    }
    add.msg.bOnline = online != 0;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
}

void KynNetClient::Process_Chat_GuildRemovePlayer(BitStream& body)
{
    GameMsgWrapper<GuildRemovePlayer> remove(mLocalCharacter);
    if (!body.Read(remove.msg.i64PlayerID) || !KYNReplicaWString::Read(body, remove.msg.wsPlayerName))
    {
        return;
    }
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &remove, KYN_MSG_SITE);
}

void KynNetClient::Process_Chat_GuildLoginLogout(BitStream& body)
{
    GameMsgWrapper<GuildSetOnlineStatus> status(mLocalCharacter);
    uint8_t online = 0;
    if (!body.Read(online) || !body.Read(status.msg.i64PlayerID) ||
        !KYNReplicaWString::Read(body, status.msg.wsZoneName))
    {
        return;
    }
    status.msg.bOnline = online != 0;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &status, KYN_MSG_SITE);
}

void KynNetClient::Process_Chat_GuildData(BitStream& body)
{
    GameMsgWrapper<PopulateGuild> guild(mLocalCharacter);
    if (!body.Read(guild.msg.iReputation) || !KYNReplicaWString::Read(body, guild.msg.wsGuildName) ||
        !KYNReplicaWString::Read(body, guild.msg.wsJoinDate) ||
        !KYNReplicaWString::Read(body, guild.msg.wsFoundDate) || !body.Read(guild.msg.uiNumMembers))
    {
        return;
    }
    const uint32_t present = body.GetNumberOfUnreadBits() / 8;
    if (uint64_t(guild.msg.uiNumMembers) * GuildMemberList::kEntryBytes > present)
    {
        GetKynLogger().LogF(3, u"Guild data claims %u members, %u bytes are there", guild.msg.uiNumMembers,
                            present);
        body.SetReadError();
        return;
    }
    // The members stay in the packet; the guild component reads them during the send.
    guild.msg.pGuildBuffer = reinterpret_cast<char*>(const_cast<uint8_t*>(Rest(body)));
    guild.msg.pGuildBufferBytes = present;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &guild, KYN_MSG_SITE);
}

void KynNetClient::Process_Chat_GuildCreateReponse(BitStream& body)
{
    uint8_t result = 0;
    if (body.Read(result) && result == 0)
    {
        SendTo<RequestGuildData>(mTable, mLocalCharacter, [](RequestGuildData&) {});
    }
}

void KynNetClient::Process_Chat_GuildInviteConfirm(BitStream& body)
{
    uint8_t result = 0;
    if (body.Read(result) && result == 0)
    {
        SendTo<RequestGuildData>(mTable, mLocalCharacter, [](RequestGuildData&) {});
    }
}

void KynNetClient::Process_Chat_UpdateCharacterName(BitStream& body)
{
    std::u16string oldName;
    std::u16string newName;
    if (!KYNReplicaWString::Read(body, oldName) || !KYNReplicaWString::Read(body, newName))
    {
        return;
    }
    SendTo<TeamUpdatePlayerNameMsg>(mTable, mLocalCharacter,
                                    [&](TeamUpdatePlayerNameMsg& msg)
                                    {
                                        msg.wsOldName = oldName;
                                        msg.wsNewName = newName;
                                    });
    SendTo<GuildUpdatePlayerName>(mTable, mLocalCharacter,
                                  [&](GuildUpdatePlayerName& msg)
                                  {
                                      msg.wsOldName = oldName;
                                      msg.wsNewName = newName;
                                  });
}

void KynNetClient::Process_Chat_ConnectResponse(BitStream& body)
{
    uint8_t connected = 0;
    if (!body.Read(connected))
    {
        return;
    }
    SendTo<ChatConnectionUpdate>(mTable, mLocalCharacter,
                                 [&](ChatConnectionUpdate& msg) { msg.bIsConnected = connected != 0; });
}

void KynNetClient::Process_Chat_MinimumChatModeResponse(bool isPrivate, BitStream& body)
{
    uint8_t mode = 0;
    uint8_t channel = 0;
    std::u16string recipient;
    if (!body.Read(mode) || !body.Read(channel) || (isPrivate && !KYNReplicaWString::Read(body, recipient)))
    {
        return;
    }
    auto answer = std::make_unique<UISendMessage>();
    answer->name.SetString("MinimumChatModeResponse");
    answer->args.GetOrCreateMember("ucChatMode").SetNumber(mode);
    answer->args.GetOrCreateMember("ucChatChannel").SetNumber(channel);
    if (isPrivate)
    {
        answer->args.GetOrCreateMember("wsRecipient").SetStringW(recipient.c_str());
    }
    mTable.PostInterfaceMessage(KYN_INTERFACE_UI, 1.0f, std::move(answer), KYN_MSG_SITE);
}

void KynNetClient::Process_World_StringCheckResponse(BitStream& body)
{
    uint8_t acceptable = 0;
    uint8_t mode = 0;
    uint8_t channel = 0;
    std::u16string whisperName;
    uint16_t count = 0;
    if (!body.Read(acceptable) || !body.Read(mode) || !body.Read(channel) ||
        !KYNReplicaWString::Read(body, whisperName) || !body.Read(count) ||
        uint32_t(count) * 4 > body.GetNumberOfUnreadBits() / 8)
    {
        body.SetReadError();
        return;
    }
    auto answer = std::make_unique<UISendMessage>();
    answer->name.SetString("StringAcceptableResponse");
    GFxValue& words = answer->args.GetOrCreateMember("words");
    for (uint16_t i = 0; i < count; ++i)
    {
        std::u16string word;
        if (!KYNReplicaWString::Read(body, word))
        {
            return;
        }
        words.GetOrCreateElement(i).SetStringW(word.c_str());
    }
    answer->args.GetOrCreateMember("ucChatMode").SetNumber(mode);
    answer->args.GetOrCreateMember("ucChatChannel").SetNumber(channel);
    answer->args.GetOrCreateMember("wsWhisperName").SetStringW(whisperName.c_str());
    answer->args.GetOrCreateMember("bAcceptable").SetBoolean(acceptable != 0);
    mTable.PostInterfaceMessage(KYN_INTERFACE_UI, 1.0f, std::move(answer), KYN_MSG_SITE);
}

void KynNetClient::Process_World_BlueprintGetAllDataResponse(BitStream& body)
{
    uint32_t count = 0;
    // A model id and an empty name: the least a model takes.
    if (!body.Read(count) || uint64_t(count) * 12 > body.GetNumberOfUnreadBits() / 8)
    {
        body.SetReadError();
        return;
    }
    KynBlueprintList list;
    list.models.resize(count);
    for (auto& [id, name] : list.models)
    {
        if (!body.Read(id) || !KYNReplicaWString::Read(body, name))
        {
            return;
        }
    }
    // The palette reads the list during the send only.
    UIPalettePopulateBBBObjects models;
    models.blueprints = &list;
    mTable.SendInterfaceMessage(KYN_INTERFACE_UI, &models, KYN_MSG_SITE);
}

void KynNetClient::Process_World_BlueprintResponse(uint32_t packetID, const uint8_t* packet, uint32_t length)
{
    auto forward = [&](auto answer)
    {
        answer.packet = packet;
        answer.length = length;
        mTable.SendInterfaceMessage(KYN_INTERFACE_BBB, &answer, KYN_MSG_SITE);
    };
    switch (packetID)
    {
    case MSG_CLIENT_BLUEPRINT_SAVE_RESPONSE:
        forward(BBBMsg2023());
        break;
    case MSG_CLIENT_BLUEPRINT_LOAD_RESPONSE_QBXML:
        forward(BBBMsg2024());
        break;
    case MSG_CLIENT_BLUEPRINT_LOAD_RESPONSE_ITEMID:
        forward(BBBMsg2025());
        break;
    case MSG_CLIENT_BLUEPRINT_MODERATE_RESPONSE:
        forward(BBBMsg2026());
        break;
    case MSG_CLIENT_BLUEPRINT_FREEZE_RESPONSE:
        forward(BBBMsg2027());
        break;
    case MSG_CLIENT_BLUEPRINT_PUBLISH_RESPONSE:
        forward(BBBMsg2028());
        break;
    case MSG_CLIENT_BLUEPRINT_VOTE_RESPONSE:
        forward(BBBMsg2029());
        break;
    default:
        forward(BBBMsg2030());
        break;
    }
}
