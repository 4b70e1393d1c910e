// The network client's handlers of the chat server's guild packets.
#include "kynnetclient/KynNetClient.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GuildAddPlayer.h"
#include "gamemessages/GuildInvite.h"
#include "gamemessages/GuildMemberList.h"
#include "gamemessages/GuildRemovePlayer.h"
#include "gamemessages/GuildSetOnlineStatus.h"
#include "gamemessages/PopulateGuild.h"
#include "gamemessages/RequestGuildData.h"
#include "kyngame/KYNReplicaWString.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"

#include "KynSocialPacket.h"

using KynSocialPacket::Rest;
using KynSocialPacket::SendTo;

// Decodes guild packets into messages for the local character. Most handlers read every field
// first and send only if all reads succeed, so a truncated packet changes nothing in the guild
// component. The guild data handler differs in passing its member entries on unparsed, and the
// create and invite confirmation handlers answer a zero result by sending RequestGuildData.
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
    // The fields are read straight into the message. A failed read may leave it partly filled, but
    // it's a local that is sent only after the last read succeeds.
    GameMsgWrapper<GuildAddPlayer> add(mLocalCharacter);
    uint8_t online = 0;
    if (!body.Read(online) || !body.Read(add.msg.i64PlayerID) || !body.Read(add.msg.ucRank) ||
        !KYNReplicaWString::Read(body, add.msg.wsPlayerName) ||
        !KYNReplicaWString::Read(body, add.msg.wsZoneName))
    {
        return;
    }
    // The online flag is read as a byte into a local and reduced to a bool here, so any non-zero
    // value means online.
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
    // The packet names the player by id alone, with no player name between the id and the zone.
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
    // The member count has to be the last read, because the entries begin right after it and Rest
    // takes whatever is still unread.
    if (!body.Read(guild.msg.iReputation) || !KYNReplicaWString::Read(body, guild.msg.wsGuildName) ||
        !KYNReplicaWString::Read(body, guild.msg.wsJoinDate) ||
        !KYNReplicaWString::Read(body, guild.msg.wsFoundDate) || !body.Read(guild.msg.uiNumMembers))
    {
        return;
    }
    // Measured after the header reads, so it covers only the member entries. The division drops a
    // trailing partial byte.
    const uint32_t present = body.GetNumberOfUnreadBits() / 8;
    // Only a shortage is refused: surplus bytes pass, and so does a count of zero with nothing
    // behind it. The 64-bit product keeps a huge count from wrapping to a small one.
    if (uint64_t(guild.msg.uiNumMembers) * GuildMemberList::kEntryBytes > present)
    {
        GetKynLogger().LogF(3, u"Guild data claims %u members, %u bytes are there", guild.msg.uiNumMembers,
                            present);
        body.SetReadError();
        return;
    }
    // The members stay in the packet; the guild component reads them during the send.
    guild.msg.pGuildBuffer = reinterpret_cast<char*>(const_cast<uint8_t*>(Rest(body)));
    // This is all that's left in the packet, which can be more than the member count times
    // kEntryBytes.
    guild.msg.pGuildBufferBytes = present;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &guild, KYN_MSG_SITE);
}

void KynNetClient::Process_Chat_GuildCreateReponse(BitStream& body)
{
    uint8_t result = 0;
    // The result starts at zero, the very value that triggers the request, so the read must be
    // tested first; otherwise an empty body would pass for a zero answer.
    if (body.Read(result) && result == 0)
    {
        // The message has no fields to fill, hence the empty callback.
        SendTo<RequestGuildData>(mTable, mLocalCharacter, [](RequestGuildData&) {});
    }
}

void KynNetClient::Process_Chat_GuildInviteConfirm(BitStream& body)
{
    uint8_t result = 0;
    // Any non-zero result, such as 1, ends here with no message and no log line.
    if (body.Read(result) && result == 0)
    {
        SendTo<RequestGuildData>(mTable, mLocalCharacter, [](RequestGuildData&) {});
    }
}
