/*
 * Drives a team component through the messages the server and the UI would send it, and checks
 * what reaches the window, the other players' objects and the chat server. The fixture answers
 * what the component asks and turns each reaction into a short line; the two table tests hand
 * their cases to Run, which empties the records before each step and compares them afterwards.
 * Only the records are emptied, so the team itself passes from one case to the next and the cases
 * depend on their order. Messages to other players are written into the same list as the window's
 * lines, which lets a case check the order across both.
 */
#include "SocialWorld.h"

#include "client/KYNTranslator.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/character/KYNIgnoreListComponent.h"
#include "kyngame/components/character/KYNTeamsComponent.h"
#include "kynui/UIMsg14104.h"

#include "gamemessages/ChatConnectionUpdate.h"
#include "gamemessages/LeaveTeamMsg.h"
#include "gamemessages/MessageBoxRespond.h"
#include "gamemessages/ReRenderNameBillboard.h"
#include "gamemessages/RepopulateIgnoreListMsg.h"
#include "gamemessages/SetOnTeam.h"
#include "gamemessages/TeamAddPlayerMsg.h"
#include "gamemessages/TeamAreWeAMember.h"
#include "gamemessages/TeamDisbandMsg.h"
#include "gamemessages/TeamGetMembersMsg.h"
#include "gamemessages/TeamInviteMsg.h"
#include "gamemessages/TeamInviteMsgFromUI.h"
#include "gamemessages/TeamKickPlayerMsg.h"
#include "gamemessages/TeamRemovePlayerMsg.h"
#include "gamemessages/TeamSetLeaderMsg.h"
#include "gamemessages/TeamSetLeaderSendMsg.h"
#include "gamemessages/TeamSetLootMsg.h"
#include "gamemessages/TeamUpdatePlayerNameMsg.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
// The local player (1, "Hero") with its team and an ignore list that ignores "Mallory"; other players'
// objects are only ids, whose SetOnTeam and ReRenderNameBillboard are kept as lines; the HUD's panel as the
// names it was shown, leaders starred.
class SocialTeamTest : public SocialWorld
{
public:
    using SocialWorld::uiLines;
    // The answers are set before the player and its components are made, so whatever a component
    // asks while it starts is already answered and recorded. Nothing is cleared at the end, and
    // the startup test relies on that to see the first requests.
    SocialTeamTest()
    {
        GetKYNTranslator().LoadLocaleFile(u"fixtures/social_locale.xml", u"en_US");
        // Makes object 1 the local character. The cases show that it is treated apart from the
        // others: adding Hero gives no SetOnTeam line, while adding Ann gives "SetOnTeam 7 on".
        iface.answers[KYNMsg5004::kID] = [](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = kPlayer;
            return true;
        };
        // Game messages for objects other than the player's end up here. Writing them to uiLines
        // keeps their place among the window's lines; a message of another kind leaves no line.
        iface.onGameMessage = [this](GameMsgWrapperBase& wrapper)
        {
            const GameMessageBase& message = wrapper.GetGameMessage();
            if (message.messageID == SetOnTeam::kID)
            {
                uiLines.push_back("SetOnTeam " + std::to_string(wrapper.targetID) +
                                  (static_cast<const SetOnTeam&>(message).isOnTeam ? " on" : " off"));
            }
            else if (message.messageID == ReRenderNameBillboard::kID)
            {
                uiLines.push_back("ReRender " + std::to_string(wrapper.targetID));
            }
        };
        // The members are turned into text while the message is being handled, so a line keeps the
        // list as it stood at that moment. An empty list gives the bare word "panel".
        ui.Answer<UIMsg14104>(
            [this](UIMsg14104& panel)
            {
                std::string line = "panel";
                for (const TeamMember& member : *panel.members)
                {
                    line += " " + WStringToUTF8(member.name) + (member.isLeader ? "*" : "");
                }
                uiLines.push_back(line);
                return true;
            });
        auto player = MakePlayer();
        Give(std::make_unique<KYNIgnoreListComponent>(&table), player.get());
        // Give hands the component to the player and Enter then takes the player, so team is a
        // plain pointer to something the world owns.
        team = &Give(std::make_unique<KYNTeamsComponent>(&table), player.get());
        Enter(std::move(player));
        // This comes after Enter because the message is addressed to the player's object by its
        // id.
        RepopulateIgnores({u"Mallory"});
    }

    // The message goes to the local player's object whichever member it describes; id is the new
    // member's and not the target's.
    void Add(const std::u16string& name, KYNOBJID id, bool leader)
    {
        To<TeamAddPlayerMsg>(
            [&](TeamAddPlayerMsg& add)
            {
                add.wsName = name;
                add.i64CharID = id;
                add.bIsLeader = leader;
            });
    }
    // Lines other than the ignore list's own.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : uiLines)
        {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test; a line that has the word further on is kept.
            if (line.rfind("LoadIgnoreList", 0) != 0)
            {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // The whole line the window gets for a chat notice. The key itself is expected as the text.
    static std::string Notice(const std::string& key)
    {
        return "SendChatString_GametoUI{chatChannel=0,chatVal=\"" + key + "\"}";
    }

    // One step of a case, and the window lines and requests it gives, each step from a clean record.
    struct Case
    {
        const char* what;
        std::function<void(SocialTeamTest&)> step;
        std::vector<std::string> lines;
        std::vector<std::string> requests;
    };
    // Runs the cases in table order on one fixture. The array is taken by reference so that its
    // length is deduced and a new case needs no count.
    template <size_t N> void Run(const Case (&cases)[N])
    {
        for (const Case& c : cases)
        {
            // Drops the recorded lines and packets but not the component's state, which the
            // following cases build on.
            Clear();
            c.step(*this);
            // A mismatch is reported under the case's description and the loop goes on, so one
            // wrong step can make later cases fail as well; the first failure is the one to read.
            EXPECT_EQ(Lines(), c.lines) << c.what;
            EXPECT_EQ(Requests(), c.requests) << c.what;
        }
    }

    KYNTeamsComponent* team = nullptr;
};

// The requests are those recorded while the fixture was being built. Bare numbers mean packets of
// at least 15 bytes that are neither 16 nor 81 long, as those two sizes would add a byte or a name
// to the text.
TEST_F(SocialTeamTest, StartupSetsFreeForAllAndAsksForTheTeam)
{
    EXPECT_EQ(team->GetLootFlag(), 1);
    EXPECT_EQ(team->CountOwnerListeners(TeamInviteMsgFromUI::kID), 1);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"12", "19"}));
}

// One story told in steps: a team of up to three is formed, changed and ended, then formed again
// for the disband and the leave. Inserting, dropping or moving a case changes the team the later
// ones start from.
TEST_F(SocialTeamTest, TheTeamFollowsTheServersMessages)
{
    const SocialTeamTest::Case cases[] = {
        {"the first member forms the team",
         [](SocialTeamTest& t) { t.Add(u"Hero", kPlayer, true); },
         {"AddChatChan{channelVal=2}", "TeamCreated", "panel Hero*"},
         {}},
        {"the second updates it and is marked on the team",
         [](SocialTeamTest& t) { t.Add(u"Ann", 7, false); },
         {"TeamUpdated", "panel Hero* Ann", "SetOnTeam 7 on", "ReRender 7"},
         {}},
        {"a third",
         [](SocialTeamTest& t) { t.Add(u"Bo", 8, false); },
         {"TeamUpdated", "panel Hero* Ann Bo", "SetOnTeam 8 on", "ReRender 8"},
         {}},
        {"removal from three keeps the team",
         [](SocialTeamTest& t)
         {
             // Here the panel is expected before TeamUpdated, whereas an added member gives
             // TeamUpdated first. The lists are compared in order, so swapping the two fails the
             // case.
             t.To<TeamRemovePlayerMsg>(
                 [](TeamRemovePlayerMsg& r)
                 {
                     r.wsName = u"BO";
                     r.i64CharID = 8;
                 });
         },
         {"panel Hero* Ann", "TeamUpdated", "SetOnTeam 8 off", "ReRender 8"},
         {}},
        {"a leader named in other case",
         [](SocialTeamTest& t) { t.To<TeamSetLeaderMsg>([](TeamSetLeaderMsg& l) { l.wsName = u"aNN"; }); },
         {"panel Hero Ann*"},
         {}},
        {"loot from a member who does not lead",
         [](SocialTeamTest& t) { t.To<TeamSetLootMsg>([](TeamSetLootMsg& l) { l.ucLootFlag = 0; }); },
         {Notice("MSG_TEAM_NOT_TEAM_LEADER")},
         {}},
        {"an invitation by a member who does not lead",
         [](SocialTeamTest& t)
         { t.To<TeamInviteMsgFromUI>([](TeamInviteMsgFromUI& i) { i.wsName = u"Cy"; }); },
         {Notice("MSG_TEAM_NOT_TEAM_LEADER")},
         {}},
        {"an unknown leader leaves nobody leading",
         [](SocialTeamTest& t) { t.To<TeamSetLeaderMsg>([](TeamSetLeaderMsg& l) { l.wsName = u"Zed"; }); },
         {"panel Hero Ann"},
         {}},
        {"back to the local player, who sets loot 2",
         [](SocialTeamTest& t)
         {
             // The case before left nobody leading, and loot may be set only by a leader, so
             // leadership has to return first. The lower-case name still finds Hero.
             t.To<TeamSetLeaderMsg>([](TeamSetLeaderMsg& l) { l.wsName = u"hero"; });
             // From the leader the value 2 gives a notice and no request, while 0 in the next case
             // is sent on as "17 byte 0".
             t.To<TeamSetLootMsg>([](TeamSetLootMsg& l) { l.ucLootFlag = 2; });
         },
         {"panel Hero* Ann", Notice("MSG_TEAM_INVALID_LOOT_OPTION")},
         {}},
        {"loot 0, a kick of a stranger and of a member, a leader change",
         [](SocialTeamTest& t)
         {
             t.To<TeamSetLootMsg>([](TeamSetLootMsg& l) { l.ucLootFlag = 0; });
             // Zed is not in the list, so this gives the one notice of the case and no request.
             t.To<TeamKickPlayerMsg>([](TeamKickPlayerMsg& k) { k.wsName = u"Zed"; });
             // The name is matched without regard to case but sent as it was typed: the request
             // reads "15 ann", not "15 Ann".
             t.To<TeamKickPlayerMsg>([](TeamKickPlayerMsg& k) { k.wsName = u"ann"; });
             // Neither this nor the kick gives a panel line, because the list waits for the
             // server. The rename that follows still finds Ann in it and Hero still starred.
             t.To<TeamSetLeaderSendMsg>([](TeamSetLeaderSendMsg& l) { l.wsName = u"Ann"; });
         },
         {Notice("MSG_GENERIC_INVALID_PLAYER_NAME")},
         {"17 byte 0", "15 ann", "18 Ann"}},
        {"a rename",
         [](SocialTeamTest& t)
         {
             // The old name is matched in another case, and the member keeps its place in the
             // list; Hero stays the leader.
             t.To<TeamUpdatePlayerNameMsg>(
                 [](TeamUpdatePlayerNameMsg& r)
                 {
                     r.wsOldName = u"ANN";
                     r.wsNewName = u"Anna";
                 });
         },
         {"panel Hero* Anna"},
         {}},
        {"removal from two ends it, the own name too",
         [](SocialTeamTest& t)
         {
             // The team holds Hero and Anna at this point. Taking one of two away ends it, so the
             // lines are those of an ended team and there is no panel with a single member.
             t.To<TeamRemovePlayerMsg>(
                 [](TeamRemovePlayerMsg& r)
                 {
                     r.wsName = u"Hero";
                     r.i64CharID = kPlayer;
                 });
         },
         {"RemChatChan{channelVal=2}", "TeamDisbanded"},
         {}},
        {"outside a team: leave and loot refused",
         [](SocialTeamTest& t)
         {
             // Each of the two messages gives its own notice, hence the same line twice, and
             // nothing is sent to the server.
             t.To<LeaveTeamMsg>();
             t.To<TeamSetLootMsg>([](TeamSetLootMsg& l) { l.ucLootFlag = 1; });
         },
         {Notice("MSG_TEAM_NOT_IN_A_TEAM"), Notice("MSG_TEAM_NOT_IN_A_TEAM")},
         {}},
        {"a disband of no team sends nothing", [](SocialTeamTest& t) { t.To<TeamDisbandMsg>(); }, {}, {}},
        {"a disband tells the others only",
         [](SocialTeamTest& t)
         {
             // The earlier cases left no team, so this step forms its own.
             t.Add(u"Hero", kPlayer, true);
             t.Add(u"Ann", 7, false);
             t.Add(u"Bo", 8, false);
             // Drops the lines of forming the team, so that only the disband is compared. The
             // packets are not cleared, so a request sent while adding members would still fail
             // the case.
             t.uiLines.clear();
             // The emptied panel comes first, then the notice, then an off and a redraw for 7 and
             // for 8 in list order. The local player 1 gets no such pair.
             t.To<TeamDisbandMsg>();
         },
         {"panel", "TeamDisbanded", "SetOnTeam 7 off", "ReRender 7", "SetOnTeam 8 off", "ReRender 8"},
         {}},
        {"leaving a team keeps the list until the server answers",
         [](SocialTeamTest& t)
         {
             // The disband emptied the list, so the team is formed once more. It is also the team
             // that the next case loses.
             t.Add(u"Hero", kPlayer, true);
             t.Add(u"Ann", 7, false);
             t.uiLines.clear();
             // The chat channel goes at once, but no panel line appears because the members stay
             // listed. The request ends in a space because its packet has the 81-byte form with an
             // empty name field.
             t.To<LeaveTeamMsg>();
         },
         {"RemChatChan{channelVal=2}"},
         {"16 "}},
        {"losing the chat server empties the list quietly",
         [](SocialTeamTest& t)
         { t.To<ChatConnectionUpdate>([](ChatConnectionUpdate& c) { c.bIsConnected = false; }); },
         {"RemChatChan{channelVal=2}"},
         {}},
    };
    Run(cases);
    // The last case leaves no panel line to show that the list was emptied, so this check is what
    // proves it.
    EXPECT_FALSE(team->IsInTeam());
}

// The player is in no team during these cases, so the rule that only a leader may invite does not
// come into play. The declined "mallory" matches the ignored "Mallory" despite its case, and the
// name "%s%n" has to appear unchanged beside the 100% of the text.
TEST_F(SocialTeamTest, InvitationsAndTheirAnswers)
{
    const SocialTeamTest::Case cases[] = {
        {"an ignored inviter is declined without a box",
         [](SocialTeamTest& t) { t.To<TeamInviteMsg>([](TeamInviteMsg& i) { i.wsName = u"mallory"; }); },
         {},
         {"14 byte 1"}},
        {"anyone else gets the box, the name shown as it is",
         [](SocialTeamTest& t) { t.To<TeamInviteMsg>([](TeamInviteMsg& i) { i.wsName = u"%s%n"; }); },
         {"DisplayMessageBox{text=\"%s%n invited you to a team "
          "(100%).\",bShow=true,imageID=1,callbackClient=\"1\","
          "strIdentifier=\"Team_Invite\"}"},
         {}},
        {"a second invitation opens a second box while the first is open",
         [](SocialTeamTest& t)
         {
             // Both boxes carry the identifier Team_Invite, so an answer does not say which of the
             // two it belongs to.
             t.To<TeamInviteMsg>([](TeamInviteMsg& i) { i.wsName = u"Ann"; });
             t.To<TeamInviteMsg>([](TeamInviteMsg& i) { i.wsName = u"Bo"; });
         },
         {"DisplayMessageBox{text=\"Ann invited you to a team "
          "(100%).\",bShow=true,imageID=1,callbackClient=\"1\","
          "strIdentifier=\"Team_Invite\"}",
          "DisplayMessageBox{text=\"Bo invited you to a team "
          "(100%).\",bShow=true,imageID=1,callbackClient=\"1\","
          "strIdentifier=\"Team_Invite\"}"},
         {}},
        {"button 1 accepts",
         [](SocialTeamTest& t)
         {
             // The byte sent is the reverse of the button: button 1 gives "14 byte 0", and button
             // 0 in the next case gives "14 byte 1".
             t.To<MessageBoxRespond>(
                 [](MessageBoxRespond& b)
                 {
                     b.identifier = u"Team_Invite";
                     b.iButton = 1;
                 });
         },
         {},
         {"14 byte 0"}},
        {"button 0 declines, 2 and another box send nothing",
         [](SocialTeamTest& t)
         {
             // Three answers in one step with a single request expected, the one for button 0.
             // Only the first pair spells out its type; the other two take it from there.
             for (const auto& answer : {std::pair<std::u16string, int32_t>{u"Team_Invite", 0},
                                        {u"Team_Invite", 2},
                                        {u"Guild_Invite", 1}})
             {
                 t.To<MessageBoxRespond>(
                     [&](MessageBoxRespond& b)
                     {
                         b.identifier = answer.first;
                         b.iButton = answer.second;
                     });
             }
         },
         {},
         {"14 byte 1"}},
        {"inviting oneself in other case",
         [](SocialTeamTest& t)
         { t.To<TeamInviteMsgFromUI>([](TeamInviteMsgFromUI& i) { i.wsName = u"HERO"; }); },
         {Notice("MSG_GUILD_CANT_INVITE_YOURSELF")},
         {}},
        {"outside a team anyone may invite, 32 characters at most",
         [](SocialTeamTest& t)
         {
             // An 81-byte request has 66 bytes after its first 15, which is 33 units of two bytes:
             // 32 characters and a closing zero. The name of 32 therefore goes out whole, and the
             // one of 33 gets the notice instead.
             t.To<TeamInviteMsgFromUI>([](TeamInviteMsgFromUI& i) { i.wsName = std::u16string(32, u'a'); });
             t.To<TeamInviteMsgFromUI>([](TeamInviteMsgFromUI& i) { i.wsName = std::u16string(33, u'a'); });
         },
         {Notice("MSG_GENERIC_INVALID_PLAYER_NAME")},
         {"13 " + std::string(32, 'a')}},
    };
    Run(cases);
}

TEST_F(SocialTeamTest, TheQueriesAnswerFromTheList)
{
    Add(u"Hero", kPlayer, true);
    Add(u"Ann", 7, false);
    // The wrapper is made here instead of through To, because the answer is written into the
    // message and has to be read after the send.
    GameMsgWrapper<TeamAreWeAMember> member(kPlayer);
    member.msg.i64CharID = 7;
    EXPECT_TRUE(Send(member));
    EXPECT_TRUE(member.msg.bIsMember);
    // The message still holds true from the first query, so the false below shows that the handler
    // writes the answer for a stranger too.
    member.msg.i64CharID = 9;
    EXPECT_FALSE(Send(member)) << "the answer is the switch's result";
    EXPECT_FALSE(member.msg.bIsMember);
    GameMsgWrapper<TeamGetMembersMsg> members(kPlayer);
    Send(members);
    // An assertion that stops the test, since the next line reads the second element. Members come
    // back in the order they were added, so Ann is at index 1.
    ASSERT_EQ(members.msg.vTeamContainer.size(), 2u);
    EXPECT_EQ(members.msg.vTeamContainer[1].id, 7u);
    EXPECT_TRUE(team->IsLocalPlayerLeader());
}
} // namespace
