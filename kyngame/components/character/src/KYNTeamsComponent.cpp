/*
 * Keeps the client's copy of the player's team in mMembers and carries team commands to the chat
 * server. Messages that add, remove or rename a player, name a leader or disband the team change
 * the list, and the UI is then told through SendMembers, Announce or both. Commands such as
 * invite, kick, leave or handing over the lead are requests: they leave mMembers alone until a
 * message reports the change. Kicks, removals and the leader test find players by name, ignoring
 * case, so the list has to follow each rename.
 */
#include "kyngame/components/character/KYNTeamsComponent.h"

#include "client/KYNTranslator.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/character/ChatServerRequest.h"
#include "kyngame/components/character/SocialUI.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynui/UIMsg14104.h"

#include "gamemessages/ChatConnectionUpdate.h"
#include "gamemessages/GetName.h"
#include "gamemessages/IsPlayerInIgnoreListMsg.h"
#include "gamemessages/LeaveTeamMsg.h"
#include "gamemessages/MessageBoxRespond.h"
#include "gamemessages/ReRenderNameBillboard.h"
#include "gamemessages/RequestTeamUIUpdate.h"
#include "gamemessages/SetOnTeam.h"
#include "gamemessages/TeamAddPlayerMsg.h"
#include "gamemessages/TeamAreWeAMember.h"
#include "gamemessages/TeamAreWeLeaderMsg.h"
#include "gamemessages/TeamDisbandMsg.h"
#include "gamemessages/TeamGetMembersMsg.h"
#include "gamemessages/TeamGetSizeMsg.h"
#include "gamemessages/TeamInviteMsg.h"
#include "gamemessages/TeamInviteMsgFromUI.h"
#include "gamemessages/TeamKickPlayerMsg.h"
#include "gamemessages/TeamRemovePlayerMsg.h"
#include "gamemessages/TeamSetLeaderMsg.h"
#include "gamemessages/TeamSetLeaderSendMsg.h"
#include "gamemessages/TeamSetLootMsg.h"
#include "gamemessages/TeamUpdatePlayerNameMsg.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynTextHelpers.h"

#include <algorithm>

namespace
{
constexpr const char16_t* kNotInATeam = u"MSG_TEAM_NOT_IN_A_TEAM";
constexpr const char16_t* kNotTeamLeader = u"MSG_TEAM_NOT_TEAM_LEADER";
constexpr const char16_t* kInvalidLoot = u"MSG_TEAM_INVALID_LOOT_OPTION";
constexpr const char16_t* kInvalidName = u"MSG_GENERIC_INVALID_PLAYER_NAME";
constexpr const char16_t* kCantInviteYourself = u"MSG_GUILD_CANT_INVITE_YOURSELF";
constexpr const char16_t* kInvitedYou = u"MSG_TEAM_NAME_INVITED_YOU_TO_A_TEAM";
constexpr int32_t kTeamChatChannel = 2;
// The answer values run opposite to the buttons of the invitation box: iSendMessage turns button 1
// into 0 and button 0 into 1.
constexpr uint8_t kAccept = 0;
constexpr uint8_t kDecline = 1;
} // namespace

KYNTeamsComponent::KYNTeamsComponent(KYNInterfaceTable* table) : mTable(table) {}

KYNTeamsComponent::~KYNTeamsComponent() = default;

void KYNTeamsComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    mLootFlag = 1;
    // Static, so that the addresses registered below outlive this call.
    static const TeamInviteMsg invite;
    static const MessageBoxRespond box;
    static const TeamGetSizeMsg size;
    static const TeamAddPlayerMsg add;
    static const TeamRemovePlayerMsg remove;
    static const TeamUpdatePlayerNameMsg rename;
    static const TeamDisbandMsg disband;
    static const TeamSetLootMsg loot;
    static const TeamSetLeaderMsg leader;
    static const TeamAreWeLeaderMsg areWeLeader;
    static const TeamAreWeAMember areWeMember;
    static const TeamGetMembersMsg members;
    static const RequestTeamUIUpdate uiUpdate;
    static const ChatConnectionUpdate connection;
    static const LeaveTeamMsg leave;
    static const TeamKickPlayerMsg kick;
    static const TeamSetLeaderSendMsg setLeader;
    static const TeamInviteMsgFromUI inviteFromUI;
    for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
             &invite, &box, &size, &add, &remove, &rename, &disband, &loot, &leader, &areWeLeader,
             &areWeMember, &members, &uiUpdate, &connection, &leave, &kick, &setLeader, &inviteFromUI})
    {
        // No handler is given because iSendMessage has a case for each of these messages.
        RegisterMessage(prototype, nullptr);
    }
    // Asked for last, when the messages that fill mMembers are already registered.
    GetTeamStatusFromServer();
}

KYNOBJID KYNTeamsComponent::LocalID() const
{
    KYNMsg5004 local;
    TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

std::u16string KYNTeamsComponent::OwnerName() const
{
    return GetOwner() != nullptr ? GetOwner()->GetName() : std::u16string();
}

void KYNTeamsComponent::GetTeamStatusFromServer() const
{
    ChatServerRequest(ChatServerRequest::MSG_CHAT_TEAM_GET_STATUS).Send(mTable);
}

// Goes by name and not by id: the entry marked as leader must carry the owner's name, in upper or
// lower case. An empty list gives false.
bool KYNTeamsComponent::IsLocalPlayerLeader() const
{
    const std::u16string own = OwnerName();
    return std::any_of(mMembers.begin(), mMembers.end(),
                       [&own](const TeamMember& member)
                       { return member.isLeader && EqualsIgnoringCaseW(member.name, own); });
}

// Guards the commands that only a leader may give. When it returns false the player has already
// been shown the reason, so callers simply stop. Membership is tested first, so that a player
// without a team is told so and not that somebody else leads it.
bool KYNTeamsComponent::CheckLeader() const
{
    if (!IsInTeam())
    {
        SendNetChatDialog(kNotInATeam);
        return false;
    }
    if (!IsLocalPlayerLeader())
    {
        SendNetChatDialog(kNotTeamLeader);
        return false;
    }
    return true;
}

void KYNTeamsComponent::SendNetChatDialog(const char16_t* key) const
{
    SocialUI::SendNotice(mTable, key);
}

void KYNTeamsComponent::SendNameRequest(uint32_t packetID, const std::u16string& name) const
{
    SocialUI::SendNameRequest(mTable, static_cast<ChatServerRequest::PacketID>(packetID), name);
}

void KYNTeamsComponent::SendAnswer(uint8_t answer) const
{
    ChatServerRequest response(ChatServerRequest::MSG_CHAT_TEAM_INVITE_RESPONSE);
    response.SetByte(answer);
    response.Send(mTable);
}

// Only asks the server to leave. The chat channel is removed at once, while mMembers stays as it
// is until a later message changes it.
bool KYNTeamsComponent::LeaveTeam() const
{
    if (!IsInTeam())
    {
        SendNetChatDialog(kNotInATeam);
        return false;
    }
    ChatServerRequest(ChatServerRequest::MSG_CHAT_TEAM_LEAVE).Send(mTable);
    SendChatChannel("RemChatChan");
    return true;
}

void KYNTeamsComponent::SetTeamLoot(uint8_t value)
{
    if (!CheckLeader())
    {
        return;
    }
    // A value such as 2 gets a notice; nothing is sent and mLootFlag keeps its value.
    if (value != 0 && value != 1)
    {
        SendNetChatDialog(kInvalidLoot);
        return;
    }
    // Taken over right away, without waiting for the server to answer.
    mLootFlag = value;
    ChatServerRequest loot(ChatServerRequest::MSG_CHAT_TEAM_SET_LOOT);
    loot.SetByte(value);
    loot.Send(mTable);
}

// The id goes unused, because the request to the server names the player.
void KYNTeamsComponent::SendKickPlayerMsg(const std::u16string& name, KYNOBJID) const
{
    if (CheckLeader())
    {
        SendNameRequest(ChatServerRequest::MSG_CHAT_TEAM_KICK, name);
    }
}

void KYNTeamsComponent::SetLeader(const std::u16string& name) const
{
    if (CheckLeader())
    {
        SendNameRequest(ChatServerRequest::MSG_CHAT_TEAM_SET_LEADER, name);
    }
}

// Gives the panel a pointer to mMembers itself and no copy, so the message is sent at once and not
// posted. Callers change the list first and call this afterwards. An empty list is sent as well,
// which is how Disband empties the panel.
void KYNTeamsComponent::SendMembers() const
{
    UIMsg14104 panel;
    panel.members = &mMembers;
    TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_UI, &panel, KYN_MSG_SITE);
}

void KYNTeamsComponent::Announce(const char* name) const
{
    SocialUI::Send(mTable, name, GFxValue());
}

void KYNTeamsComponent::SendChatChannel(const char* name) const
{
    GFxValue args;
    args.GetOrCreateMember("channelVal").SetNumber(kTeamChatChannel);
    SocialUI::Send(mTable, name, std::move(args));
}

// The flag is set before the redraw is asked for, so that the name is drawn from the new state.
// Both messages go to the object with this id.
void KYNTeamsComponent::MarkOnTeam(KYNOBJID id, bool onTeam) const
{
    GameMsgWrapper<SetOnTeam> mark(id);
    mark.msg.isOnTeam = onTeam;
    SendToGameObjects(mTable, mark);
    GameMsgWrapper<ReRenderNameBillboard> redraw(id);
    SendToGameObjects(mTable, redraw);
}

// An inviter on the ignore list is declined without the player seeing a box. Otherwise the box
// carries the tag Team_Invite, by which iSendMessage knows the player's MessageBoxRespond again
// and sends the answer to the server.
void KYNTeamsComponent::OnInvited(const std::u16string& inviter)
{
    GameMsgWrapper<IsPlayerInIgnoreListMsg> ignored(LocalID());
    ignored.msg.wsName = inviter;
    SendToGameObjects(mTable, ignored);
    if (ignored.msg.bIsIgnored)
    {
        SendAnswer(kDecline);
        return;
    }
    // The inviter's name is a value, never part of the format: whatever it holds shows as it is.
    const char16_t* localised = GetKYNTranslator().TranslateWithParams(kInvitedYou, nullptr, nullptr);
    // Without a translation the key itself becomes the text.
    const std::u16string text = KynFillPlaceholders(localised != nullptr ? localised : kInvitedYou, {inviter},
                                                    SocialUI::kNoticeLength);
    SocialUI::SendMessageBox(mTable, text, GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0,
                             u"Team_Invite");
}

// Makes the checks that need no server before the invitation goes out: players cannot invite
// themselves, and in an existing team only the leader may invite.
void KYNTeamsComponent::OnInviteFromUI(const std::u16string& invitee)
{
    const KYNOBJID local = LocalID();
    GameMsgWrapper<GetName> name(local);
    SendToGameObjects(mTable, name);
    if (EqualsIgnoringCaseW(invitee, name.msg.name))
    {
        SendNetChatDialog(kCantInviteYourself);
        return;
    }
    GameMsgWrapper<TeamGetSizeMsg> size(local);
    SendToGameObjects(mTable, size);
    // A size of 0 skips the leader test: a player without a team leads nothing yet and must still
    // be able to start one.
    if (size.msg.size != 0)
    {
        GameMsgWrapper<TeamAreWeLeaderMsg> leader(local);
        SendToGameObjects(mTable, leader);
        if (!leader.msg.bIsLeader)
        {
            SendNetChatDialog(kNotTeamLeader);
            return;
        }
    }
    SendNameRequest(ChatServerRequest::MSG_CHAT_TEAM_INVITE, invitee);
}

void KYNTeamsComponent::AddMember(const std::u16string& name, KYNOBJID id, bool leader)
{
    mMembers.push_back(TeamMember{id, name, leader});
    // The size is read after the push, so 1 means that the list was empty before. Three additions
    // in a row announce TeamCreated, TeamUpdated and TeamUpdated, and the chat channel is added
    // only with the first.
    if (mMembers.size() == 1)
    {
        SendChatChannel("AddChatChan");
        Announce("TeamCreated");
    }
    else
    {
        Announce("TeamUpdated");
    }
    SendMembers();
    // Only other players' objects are marked; RemoveMember and Disband leave out the local one in
    // the same way.
    if (id != LocalID())
    {
        MarkOnTeam(id, true);
    }
}

void KYNTeamsComponent::RemoveMember(const std::u16string& name, KYNOBJID id)
{
    const KYNOBJID local = LocalID();
    // This is the size before the removal. With 3 listed, one goes and the other 2 are still a
    // team; with 2 listed, one player would remain, so the whole list is cleared.
    if (mMembers.size() > 2)
    {
        const auto found = std::find_if(mMembers.begin(), mMembers.end(),
                                        [&name](const TeamMember& member)
                                        { return EqualsIgnoringCaseW(member.name, name); });
        // erase must not be given end(), so a name that is not listed removes nothing; the panel
        // is refreshed all the same.
        if (found != mMembers.end())
        {
            mMembers.erase(found);
        }
        SendMembers();
        Announce("TeamUpdated");
    }
    else
    {
        // The removal leaves the local player alone: the team ends here.
        SendChatChannel("RemChatChan");
        Announce("TeamDisbanded");
        mMembers.clear();
    }
    if (id != local)
    {
        MarkOnTeam(id, false);
    }
}

void KYNTeamsComponent::Disband()
{
    // A repeated disband finds the list empty and announces nothing.
    if (mMembers.empty())
    {
        return;
    }
    const KYNOBJID local = LocalID();
    // The ids are collected first, because the list is cleared before MarkOnTeam needs them.
    std::vector<KYNOBJID> others;
    for (const TeamMember& member : mMembers)
    {
        if (member.id != local)
        {
            others.push_back(member.id);
        }
    }
    // Has to come before SendMembers, which shows the list as it stands at that moment.
    mMembers.clear();
    SendMembers();
    Announce("TeamDisbanded");
    for (KYNOBJID id : others)
    {
        MarkOnTeam(id, false);
    }
}

bool KYNTeamsComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case TeamInviteMsg::kID:
        OnInvited(static_cast<TeamInviteMsg&>(message).wsName);
        return true;
    case MessageBoxRespond::kID:
    {
        const auto& box = static_cast<MessageBoxRespond&>(message);
        // The tag must match the one OnInvited gave its box. The answer to another box, or a
        // button other than 0 and 1, sends nothing to the server.
        if (box.identifier == u"Team_Invite" && (box.iButton == 0 || box.iButton == 1))
        {
            SendAnswer(box.iButton == 1 ? kAccept : kDecline);
        }
        return true;
    }
    case TeamGetSizeMsg::kID:
        static_cast<TeamGetSizeMsg&>(message).size = static_cast<uint32_t>(mMembers.size());
        return true;
    case TeamSetLootMsg::kID:
        SetTeamLoot(static_cast<uint8_t>(static_cast<TeamSetLootMsg&>(message).ucLootFlag));
        return true;
    case TeamSetLeaderMsg::kID:
    {
        const std::u16string& name = static_cast<TeamSetLeaderMsg&>(message).wsName;
        // Every entry is written anew, so the former leader loses the mark in the same pass. A
        // name that is not listed leaves nobody marked.
        for (TeamMember& member : mMembers)
        {
            member.isLeader = EqualsIgnoringCaseW(member.name, name);
        }
        SendMembers();
        return true;
    }
    case TeamAddPlayerMsg::kID:
    {
        const auto& add = static_cast<TeamAddPlayerMsg&>(message);
        AddMember(add.wsName, add.i64CharID, add.bIsLeader);
        return true;
    }
    case TeamRemovePlayerMsg::kID:
    {
        const auto& remove = static_cast<TeamRemovePlayerMsg&>(message);
        RemoveMember(remove.wsName, remove.i64CharID);
        return true;
    }
    case TeamUpdatePlayerNameMsg::kID:
    {
        const auto& rename = static_cast<TeamUpdatePlayerNameMsg&>(message);
        const auto found = std::find_if(mMembers.begin(), mMembers.end(),
                                        [&rename](const TeamMember& member)
                                        { return EqualsIgnoringCaseW(member.name, rename.wsOldName); });
        // The new name has to be stored because later lookups compare names: with the old one
        // kept, a kick or removal under the new name would not find the player. An unknown old
        // name changes nothing.
        if (found != mMembers.end())
        {
            found->name = rename.wsNewName;
            SendMembers();
        }
        return true;
    }
    case TeamDisbandMsg::kID:
        Disband();
        return true;
    case TeamAreWeLeaderMsg::kID:
    {
        auto& leader = static_cast<TeamAreWeLeaderMsg&>(message);
        // The answer is given both in the message and as the return value, so false can mean "not
        // the leader" and not that the message went unhandled. TeamAreWeAMember below does the
        // same.
        leader.bIsLeader = IsLocalPlayerLeader();
        return leader.bIsLeader;
    }
    case TeamAreWeAMember::kID:
    {
        auto& member = static_cast<TeamAreWeAMember&>(message);
        const KYNOBJID id = member.i64CharID;
        // Goes by id, unlike the lookups for kicks, renames and removals, which compare names.
        member.bIsMember = std::any_of(mMembers.begin(), mMembers.end(),
                                       [id](const TeamMember& listed) { return listed.id == id; });
        return member.bIsMember;
    }
    case TeamGetMembersMsg::kID:
        static_cast<TeamGetMembersMsg&>(message).vTeamContainer = mMembers;
        return true;
    case RequestTeamUIUpdate::kID:
        SendMembers();
        return true;
    case ChatConnectionUpdate::kID:
        // A lost chat connection drops the local list and its channel. With an empty list nothing
        // is sent, and a connection that comes up leaves the list alone.
        if (!static_cast<ChatConnectionUpdate&>(message).bIsConnected && !mMembers.empty())
        {
            SendChatChannel("RemChatChan");
            mMembers.clear();
        }
        return false;
    case LeaveTeamMsg::kID:
        LeaveTeam();
        return true;
    case TeamKickPlayerMsg::kID:
    {
        const std::u16string& name = static_cast<TeamKickPlayerMsg&>(message).wsName;
        // The lookup comes before the leader test inside SendKickPlayerMsg, so an unknown name
        // gets the invalid-name notice whoever asks. With an empty list that is the outcome for
        // every name, and the not-in-a-team notice is not reached.
        const auto found = std::find_if(mMembers.begin(), mMembers.end(),
                                        [&name](const TeamMember& member)
                                        { return EqualsIgnoringCaseW(member.name, name); });
        if (found != mMembers.end())
        {
            SendKickPlayerMsg(name, found->id);
        }
        else
        {
            SendNetChatDialog(kInvalidName);
        }
        return true;
    }
    case TeamSetLeaderSendMsg::kID:
        // Unlike a kick, the name is not looked up in mMembers first; only the sender's leadership
        // is tested before the request goes out.
        SetLeader(static_cast<TeamSetLeaderSendMsg&>(message).wsName);
        return true;
    case TeamInviteMsgFromUI::kID:
        OnInviteFromUI(static_cast<TeamInviteMsgFromUI&>(message).wsName);
        return true;
    default:
        return KYNComponent::iSendMessage(message);
    }
}
