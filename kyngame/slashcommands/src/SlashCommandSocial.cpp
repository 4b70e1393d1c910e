/*
 * Carries the team, guild, friend and ignore commands from chat to the servers by three routes.
 * Team commands and list additions are game messages to the player's own character. List removals
 * and guild invite, kick and leave are chat-server requests built here, and guild creation is a
 * raw world-server packet. Checks run locally first, and the first one that fails prints its text
 * and ends the command before a request goes out.
 */
#include "kyngame/CSlashCommandSystem.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"
#include "kyngame/components/character/ChatServerRequest.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynnetclient/PacketHeader.h"
#include "kynutil/KynTextHelpers.h"

#include "gamemessages/AddFriendFromUIMsg.h"
#include "gamemessages/AddIgnoreFromUIMsg.h"
#include "gamemessages/GetCharIsInGuild.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GuildCanWeInvite.h"
#include "gamemessages/GuildCanWeKick.h"
#include "gamemessages/LeaveTeamMsg.h"
#include "gamemessages/TeamInviteMsgFromUI.h"
#include "gamemessages/TeamKickPlayerMsg.h"
#include "gamemessages/TeamSetLeaderSendMsg.h"
#include "gamemessages/TeamSetLootMsg.h"

#include <array>

namespace
{
// The guild-create packet: the header and a field of 31 UTF-16 units, at most 30 characters and the
// terminator.
constexpr size_t kGuildNameUnits = 31;
// The name field adds 62 bytes to the header, 31 units of 2 bytes each.
constexpr size_t kGuildCreateSize = PacketHeader::kSize + 2 * kGuildNameUnits;

// A request that names a player: one message to the player's own character, whose team, friends or ignore
// component takes it to the chat server.
template <typename Message> void SendNamedRequest(KYNOBJID issuer, const std::u16string& name)
{
    GameMsgWrapper<Message> request(issuer);
    request.msg.wsName = name;
    SendToObject(request);
}

// The team and guild commands that need a name; the invalid-parameters word is the command's own.
bool RequireName(KYNOBJID issuer, const std::u16string& name, const char16_t* word)
{
    // Only emptiness is tested here. Length is checked separately, by FitsName or SetName, on the
    // guild invite and kick and the list commands.
    if (name.empty())
    {
        SlashCommandInvalidParametersClient(issuer, word);
        return false;
    }
    return true;
}

// Asks the player's character and reads the answer from the same message, so the query has to be a
// direct send.
bool InGuild(KYNOBJID issuer)
{
    GameMsgWrapper<GetCharIsInGuild> guild(issuer);
    SendToObject(guild);
    return guild.msg.bInGuild;
}

void SendRequest(const ChatServerRequest& request)
{
    request.Send(&CSlashCommandSystem::Instance().Table());
}

// The guild invite and kick: the same checks with their own permission message and texts.
struct GuildNameCommand
{
    // Callers fill this struct by position. The last two members have the same type, so swapping
    // their texts would still compile and show the wrong message.
    const char16_t* word;
    ChatServerRequest::PacketID packet;
    const char16_t* noPermission;
    const char16_t* self;
};
// Runs the checks in a fixed order: name given, in a guild, permitted, not oneself, name accepted
// by the request. The order decides which text the player sees, so someone without a guild is told
// that and not that permission is lacking. Permission can be any message type with a bResult field
// that the player's character answers.
template <typename Permission>
void GuildNameRequest(KYNOBJID issuer, const std::u16string& line, const GuildNameCommand& command)
{
    const std::u16string name = StripFirstWord(line);
    if (!RequireName(issuer, name, command.word))
    {
        return;
    }
    if (!InGuild(issuer))
    {
        PrintTranslatedChatText(u"MSG_GUILD_NOT_IN_GUILD", kSlashChannelCommands);
        return;
    }
    GameMsgWrapper<Permission> permission(issuer);
    SendToObject(permission);
    if (!permission.msg.bResult)
    {
        PrintTranslatedChatText(command.noPermission, kSlashChannelCommands);
        return;
    }
    GameMsgWrapper<GetName> own(issuer);
    SendToObject(own);
    // Both sides are folded to lower case, so a player called "Bob" cannot get past the check by
    // typing "bOB". Only ASCII letters are folded; others must match exactly.
    if (ToLowerAsciiW(own.msg.name) == ToLowerAsciiW(name))
    {
        PrintTranslatedChatText(command.self, kSlashChannelCommands);
        return;
    }
    ChatServerRequest request(command.packet);
    // SetName both stores the name and reports whether it was accepted. On false the request is
    // dropped unsent.
    if (!request.SetName(name))
    {
        PrintTranslatedChatText(u"MSG_GENERIC_INVALID_PLAYER_NAME", kSlashChannelCommands);
        return;
    }
    SendRequest(request);
}

// A friends or ignore-list add goes through the character's list component; a removal is a chat-server
// request of the command's own. Names longer than a request's name field are refused with the command's text.
void ListAdd(KYNOBJID issuer, const std::u16string& line, const char16_t* word, const char16_t* tooLong,
             bool friends)
{
    const std::u16string name = StripFirstWord(line);
    if (!RequireName(issuer, name, word))
    {
        return;
    }
    // No request object is built on this path, so the length rule is asked for directly, before
    // the name is handed to the list component.
    if (!ChatServerRequest::FitsName(name))
    {
        PrintTranslatedChatText(tooLong, kSlashChannelCommands);
        return;
    }
    // The message type is a template argument and has to be fixed at compile time, so the flag
    // chooses between two instantiations.
    if (friends)
    {
        SendNamedRequest<AddFriendFromUIMsg>(issuer, name);
    }
    else
    {
        SendNamedRequest<AddIgnoreFromUIMsg>(issuer, name);
    }
}

// Unlike an addition, this builds the chat-server request itself, so SetName does the length
// check. Whether the name is on the list is not looked at here.
void ListRemove(KYNOBJID issuer, const std::u16string& line, const char16_t* word, const char16_t* tooLong,
                ChatServerRequest::PacketID packet)
{
    const std::u16string name = StripFirstWord(line);
    if (!RequireName(issuer, name, word))
    {
        return;
    }
    ChatServerRequest request(packet);
    if (!request.SetName(name))
    {
        PrintTranslatedChatText(tooLong, kSlashChannelCommands);
        return;
    }
    SendRequest(request);
}
} // namespace

// The team commands that take a name check only that it isn't empty, then pass it on as typed.
// Team membership and leadership are not tested here.
void SlashCommandInvitePlayer(KYNOBJID issuer, const std::u16string& line)
{
    const std::u16string name = StripFirstWord(line);
    if (RequireName(issuer, name, u"inviteplayer"))
    {
        SendNamedRequest<TeamInviteMsgFromUI>(issuer, name);
    }
}

void SlashCommandLeaveTeam(KYNOBJID issuer, const std::u16string&)
{
    GameMsgWrapper<LeaveTeamMsg> leave(issuer);
    SendToObject(leave);
}

void SlashCommandSetTeamLoot(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    GameMsgWrapper<TeamSetLootMsg> loot(issuer);
    // Only the exact word "ffa" gives 1; every other word gives 0 and is not reported as an error.
    loot.msg.ucLootFlag = words[1] == u"ffa" ? 1 : 0;
    SendToObject(loot);
}

void SlashCommandKickPlayer(KYNOBJID issuer, const std::u16string& line)
{
    const std::u16string name = StripFirstWord(line);
    if (RequireName(issuer, name, u"kickplayer"))
    {
        SendNamedRequest<TeamKickPlayerMsg>(issuer, name);
    }
}

void SlashCommandSetLeader(KYNOBJID issuer, const std::u16string& line)
{
    const std::u16string name = StripFirstWord(line);
    if (RequireName(issuer, name, u"setleader"))
    {
        SendNamedRequest<TeamSetLeaderSendMsg>(issuer, name);
    }
}

// Refuses a player who is already in a guild, the reverse of the test used by the other guild
// commands. The packet is laid out by hand, header first and the name field straight after it.
void SlashCommandGuildCreate(KYNOBJID issuer, const std::u16string& line)
{
    const std::u16string name = StripFirstWord(line);
    if (!RequireName(issuer, name, u"gcreate"))
    {
        return;
    }
    if (InGuild(issuer))
    {
        PrintTranslatedChatText(u"MSG_GUILD_ALREADY_IN_GUILD", kSlashChannelCommands);
        return;
    }
    // The braces zero the whole buffer, so the unused part of the name field goes out as zeros. A
    // name of 3 characters fills 6 of the 62 bytes.
    std::array<uint8_t, kGuildCreateSize> packet{};
    PacketHeader header;
    header.InitWorldServer(MSG_WORLD_CLIENT_TMP_GUILD_CREATE);
    header.Write(packet.data());
    WritePacketText(packet.data() + PacketHeader::kSize, name, kGuildNameUnits);
    NetworkSendPacketMsg send;
    // The message only points into the local array, which ends with this function. It therefore
    // has to go out by a direct send; a queued message would be left with a dangling pointer.
    send.packet = packet.data();
    send.length = static_cast<int32_t>(packet.size());
    SendToInterface(KYN_INTERFACE_NETWORK, send);
}

void SlashCommandGuildInvite(KYNOBJID issuer, const std::u16string& line)
{
    GuildNameRequest<GuildCanWeInvite>(issuer, line,
                                       {u"ginvite", ChatServerRequest::MSG_CHAT_GUILD_INVITE,
                                        u"MSG_GUILD_YOU_DONT_HAVE_PERMISSION",
                                        u"MSG_GUILD_CANT_INVITE_YOURSELF"});
}

// Follows the same path as the invite but asks a different permission question, so a member may be
// allowed one and refused the other.
void SlashCommandGuildKick(KYNOBJID issuer, const std::u16string& line)
{
    GuildNameRequest<GuildCanWeKick>(issuer, line,
                                     {u"gkick", ChatServerRequest::MSG_CHAT_GUILD_KICK,
                                      u"MSG_GUILD_YOU_DONT_HAVE_PERMISSION_TO_KICK",
                                      u"MSG_GUILD_YOU_CANT_KICK_YOURSELF"});
}

void SlashCommandGuildLeave(KYNOBJID issuer, const std::u16string&)
{
    // Membership is the only condition for leaving; no permission is asked for.
    if (!InGuild(issuer))
    {
        PrintTranslatedChatText(u"MSG_GUILD_NOT_IN_GUILD", kSlashChannelCommands);
        return;
    }
    // The leave names nobody: its name field stays zero.
    SendRequest(ChatServerRequest(ChatServerRequest::MSG_CHAT_GUILD_LEAVE));
}

void SlashCommandAddFriend(KYNOBJID issuer, const std::u16string& line)
{
    ListAdd(issuer, line, u"addfriend", u"MSG_FRIEND_CANT_ADD_FRIEND_INVALID_NAME", true);
}

void SlashCommandRemoveFriend(KYNOBJID issuer, const std::u16string& line)
{
    ListRemove(issuer, line, u"removefriend", u"MSG_FRIEND_CANT_REMOVE_FRIEND_INVALID_NAME",
               ChatServerRequest::MSG_CHAT_REMOVE_FRIEND);
}

void SlashCommandAddIgnore(KYNOBJID issuer, const std::u16string& line)
{
    // The false selects the ignore list. Apart from that and the texts, the path is the one used
    // for adding a friend.
    ListAdd(issuer, line, u"addignore", u"MSG_FRIEND_COULD_NOT_ADD_NAME", false);
}

void SlashCommandRemoveIgnore(KYNOBJID issuer, const std::u16string& line)
{
    ListRemove(issuer, line, u"removeignore", u"MSG_FRIEND_COULD_NOT_REMOVE_NAME",
               ChatServerRequest::MSG_CHAT_REMOVE_IGNORE);
}
