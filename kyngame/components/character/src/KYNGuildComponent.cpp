/*
 * Holds the player's guild in mGuild and passes guild news between the chat server, the game
 * object and the UI. Startup registers the messages and, for a local player in a guild, requests
 * the full roster, which OnPopulate stores; later messages change single entries. mGuild.members,
 * keyed by player ID, is the master copy and mGuild.memberList a sorted copy, so a change to the
 * roster updates both before the UI is told to refresh. Invitations take their own path, through
 * the ignore list and then a message box whose button picks the answer.
 */
#include "kyngame/components/character/KYNGuildComponent.h"

#include "client/KYNTranslator.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/character/ChatServerRequest.h"
#include "kyngame/components/character/GuildInviteAnswerPacket.h"
#include "kyngame/components/character/SocialUI.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynui/UIOpenGuildCreate.h"
#include "kynui/UIRefreshGuild.h"

#include "gamemessages/ChatConnectionUpdate.h"
#include "gamemessages/DisplayGuildCreateBox.h"
#include "gamemessages/GetCachedGuildData.h"
#include "gamemessages/GetCharIsInGuild.h"
#include "gamemessages/GuildAddPlayer.h"
#include "gamemessages/GuildCanWeInvite.h"
#include "gamemessages/GuildCanWeKick.h"
#include "gamemessages/GuildInvite.h"
#include "gamemessages/GuildMemberList.h"
#include "gamemessages/GuildRemovePlayer.h"
#include "gamemessages/GuildSetOnlineStatus.h"
#include "gamemessages/GuildSetPlayerRank.h"
#include "gamemessages/GuildUpdatePlayerName.h"
#include "gamemessages/IsPlayerInIgnoreListMsg.h"
#include "gamemessages/MessageBoxRespond.h"
#include "gamemessages/PopulateGuild.h"
#include "gamemessages/RequestGuildData.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynTextHelpers.h"

#include <algorithm>

namespace
{
constexpr const char16_t* kInvitedYou = u"MSG_GUILD_NAME_INVITED_YOU_TO_THE_GUILDNAME_GUILD!";
// Answer codes for GuildInviteAnswerPacket run opposite to the box buttons: button 1 sends
// kAccept, which is 0, and button 0 sends kDecline, which is 1.
constexpr uint8_t kAccept = 0;
constexpr uint8_t kDecline = 1;
} // namespace

KYNGuildComponent::KYNGuildComponent(KYNInterfaceTable* table) : mTable(table) {}

KYNGuildComponent::~KYNGuildComponent() = default;

// The prototypes are static, so they are built once and outlive this call. A message handled in
// iSendMessage needs its prototype here too, and the roster is requested only after all are
// registered.
void KYNGuildComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    static const GuildCanWeInvite canInvite;
    static const GuildCanWeKick canKick;
    static const GuildInvite invite;
    static const GuildAddPlayer add;
    static const GuildRemovePlayer remove;
    static const GuildUpdatePlayerName rename;
    static const GuildSetPlayerRank rank;
    static const GuildSetOnlineStatus online;
    static const MessageBoxRespond box;
    static const RequestGuildData request;
    static const PopulateGuild populate;
    static const GetCachedGuildData cached;
    static const ChatConnectionUpdate connection;
    static const DisplayGuildCreateBox create;
    for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
             &canInvite, &canKick, &invite, &add, &remove, &rename, &rank, &online, &box, &request, &populate,
             &cached, &connection, &create})
    {
        RegisterMessage(prototype, nullptr);
    }
    AskWhenInGuild();
}

// The question is answered in place: bInGuild is read from the same message object once the owner
// has handled it. This runs at startup and again on each chat connection.
void KYNGuildComponent::AskWhenInGuild()
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr || !owner->IsLocalPlayer())
    {
        return;
    }
    GetCharIsInGuild inGuild;
    owner->iSendMessage(inGuild);
    if (inGuild.bInGuild)
    {
        GetGuildDataFromServer();
    }
}

void KYNGuildComponent::GetGuildDataFromServer() const
{
    ChatServerRequest(ChatServerRequest::MSG_CHAT_GUILD_GET_ALL).Send(mTable);
}

void KYNGuildComponent::SendRefresh() const
{
    UIRefreshGuild refresh;
    TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_UI, &refresh, KYN_MSG_SITE);
}

// Rebuilds the display list from the map, so an edit made only in memberList is lost. Call it
// after changing members and before SendRefresh, or the UI refreshes against an old list.
void KYNGuildComponent::SortGuildMembers()
{
    mGuild.memberList.clear();
    for (const auto& [id, member] : mGuild.members)
    {
        mGuild.memberList.push_back(member);
    }
    GuildMemberList::SortForDisplay(mGuild.memberList);
}

// Returns true when an ignored sender was declined here without asking the player, and false when
// the box was shown and the answer is still to come through MessageBoxRespond.
bool KYNGuildComponent::OnInvited(const std::u16string& sender, const std::u16string& guildName)
{
    KYNMsg5004 local;
    TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    GameMsgWrapper<IsPlayerInIgnoreListMsg> ignored(local.localCharacterID);
    ignored.msg.wsName = sender;
    SendToGameObjects(mTable, ignored);
    if (ignored.msg.bIsIgnored)
    {
        GuildInviteAnswerPacket decline(kDecline);
        decline.GetRequest().Send(mTable);
        return true;
    }
    KynNameValue parameters;
    parameters.SetWString(u"InviterName", sender);
    parameters.SetWString(u"GuildName", guildName);
    const char16_t* localised = GetKYNTranslator().TranslateWithParams(kInvitedYou, &parameters, nullptr);
    // A null translation must not reach the string constructor, so the untranslated key is shown
    // in its place.
    std::u16string text = localised != nullptr ? localised : kInvitedYou;
    if (text.size() > SocialUI::kNoticeLength)
    {
        text.resize(SocialUI::kNoticeLength);
    }
    // The identifier ties the box to its answer: the MessageBoxRespond case compares against the
    // same string, so change both together.
    SocialUI::SendMessageBox(mTable, text, GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0,
                             u"Guild_Invite");
    return false;
}

void KYNGuildComponent::OnPopulate(GameMessageBase& message)
{
    const auto& guild = static_cast<PopulateGuild&>(message);
    // A message with no members or no buffer leaves the cached guild as it was and tells the UI
    // nothing.
    if (guild.uiNumMembers == 0 || guild.pGuildBuffer == nullptr)
    {
        return;
    }
    mGuild.members.clear();
    mGuild.guildName = guild.wsGuildName;
    mGuild.foundDate = guild.wsFoundDate;
    mGuild.joinDate = guild.wsJoinDate;
    // The buffer is parsed into a separate object and only its members are taken, so the name and
    // dates copied above are not touched.
    GuildData read;
    GuildMemberList::Read(guild.pGuildBuffer, guild.uiNumMembers, guild.pGuildBufferBytes, read);
    mGuild.members = std::move(read.members);
    SortGuildMembers();
    SocialUI::Send(mTable, "PlayerInGuild", GFxValue());
    SendRefresh();
}

bool KYNGuildComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case GuildCanWeInvite::kID:
        // The server decides who may invite and kick.
        static_cast<GuildCanWeInvite&>(message).bResult = true;
        return true;
    case GuildCanWeKick::kID:
        static_cast<GuildCanWeKick&>(message).bResult = true;
        return true;
    case GuildInvite::kID:
    {
        const auto& invite = static_cast<GuildInvite&>(message);
        return OnInvited(invite.wsSenderName, invite.wsGuildName);
    }
    case MessageBoxRespond::kID:
    {
        const auto& box = static_cast<MessageBoxRespond&>(message);
        if (box.identifier == u"Guild_Invite" && (box.iButton == 0 || box.iButton == 1))
        {
            GuildInviteAnswerPacket answer(box.iButton == 1 ? kAccept : kDecline);
            answer.GetRequest().Send(mTable);
        }
        return false;
    }
    case GuildAddPlayer::kID:
    {
        const auto& add = static_cast<GuildAddPlayer&>(message);
        if (IsInGuild())
        {
            // emplace does not overwrite: a second add for an ID already in the map keeps the
            // stored name, zone, rank and online flag.
            mGuild.members.emplace(add.i64PlayerID,
                                   GuildMember{add.wsPlayerName, add.wsZoneName, add.ucRank, add.bOnline});
            SortGuildMembers();
            SendRefresh();
        }
        return true;
    }
    case GuildRemovePlayer::kID:
    {
        const KYNOBJID id = static_cast<GuildRemovePlayer&>(message).i64PlayerID;
        // When the owner is the one removed, the whole roster goes; for another player only that
        // entry does.
        if (GetOwner() != nullptr && id == GetOwner()->GetObjectID())
        {
            mGuild.members.clear();
            mGuild.memberList.clear();
            SendRefresh();
            SocialUI::Send(mTable, "PlayerLeftGuild", GFxValue());
        }
        else
        {
            mGuild.members.erase(id);
            SortGuildMembers();
            SendRefresh();
        }
        return true;
    }
    case GuildUpdatePlayerName::kID:
    {
        const auto& rename = static_cast<GuildUpdatePlayerName&>(message);
        // The message carries the old name and no ID is used, so the map is scanned by value,
        // ignoring case.
        const auto found = std::find_if(mGuild.members.begin(), mGuild.members.end(),
                                        [&rename](const auto& entry)
                                        { return EqualsIgnoringCaseW(entry.second.name, rename.wsOldName); });
        if (IsInGuild() && found != mGuild.members.end())
        {
            found->second.name = rename.wsNewName;
            SortGuildMembers();
            SendRefresh();
        }
        return true;
    }
    case GuildSetPlayerRank::kID:
        return false;
    case GuildSetOnlineStatus::kID:
    {
        if (!IsInGuild())
        {
            return true;
        }
        const auto& status = static_cast<GuildSetOnlineStatus&>(message);
        // This refers to the entry inside the map, so both writes reach the master copy;
        // memberList needs the rebuild below.
        GuildMember& member = mGuild.members[status.i64PlayerID];
        member.online = status.bOnline;
        member.zoneName = status.wsZoneName;
        SortGuildMembers();
        SendRefresh();
        return false;
    }
    case RequestGuildData::kID:
        GetGuildDataFromServer();
        return false;
    case PopulateGuild::kID:
        OnPopulate(message);
        return false;
    case GetCachedGuildData::kID:
        static_cast<GetCachedGuildData&>(message).mGuildData = mGuild;
        return true;
    case ChatConnectionUpdate::kID:
        // Losing the connection changes nothing here, so the cached guild can still be read until
        // a new roster arrives.
        if (static_cast<ChatConnectionUpdate&>(message).bIsConnected)
        {
            AskWhenInGuild();
        }
        return false;
    case DisplayGuildCreateBox::kID:
    {
        UIOpenGuildCreate open;
        TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_UI, &open, KYN_MSG_SITE);
        return false;
    }
    default:
        // The guild answers only what it registered.
        return false;
    }
}
