// The network client's routing of the chat server's social packets to their handlers, and its handlers of the
// friends and ignore lists.
#include "kynnetclient/KynNetClient.h"

#include "gamemessages/AddFriendResponseMsg.h"
#include "gamemessages/AddIgnoreResponseMsg.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/RemoveFriendResponseMsg.h"
#include "gamemessages/RemoveIgnoreResponseMsg.h"
#include "gamemessages/RepopulateFriendsListMsg.h"
#include "gamemessages/RepopulateIgnoreListMsg.h"
#include "gamemessages/UpdateFriendMsg.h"
#include "kyngame/KYNReplicaWString.h"
#include "kynnetclient/KynChatLine.h"
#include "kynnetclient/KynClientMailManager.h"
#include "kynnetclient/KynPacketIds.h"

#include "KynSocialPacket.h"

using KynSocialPacket::Rest;
using KynSocialPacket::RestBytes;
using KynSocialPacket::SendTo;

void KynNetClient::ChatLine(const char16_t* key, const std::u16string& name)
{
    KynChatLine::Show(mTable, KynSocialPacket::NamedPhrase(key, name));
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
    if (online == 0)
    {
        // The friends window shows "0" as the zone of a friend who is not online, whatever the server sent.
        zone = u"0";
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
