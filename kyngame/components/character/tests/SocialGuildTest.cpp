/*
 * Drives the guild component of a local player through game messages and checks what comes out on
 * three sides: packets sent, lines posted to the UI, and the guild data it keeps. The fixture
 * builds the player, answers the queries its components may make and enters it into the world, so
 * the start-up requests have already gone out when a test body begins. Tests call Clear before a
 * step to see only what that step caused. Rosters go in as raw bytes built by PutEntry and come
 * back through Shown in display order.
 */
#include "SocialWorld.h"

#include "client/KYNTranslator.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/character/KYNGuildComponent.h"
#include "kyngame/components/character/KYNIgnoreListComponent.h"
#include "kynui/UIOpenGuildCreate.h"
#include "kynui/UIRefreshGuild.h"

#include "gamemessages/ChatConnectionUpdate.h"
#include "gamemessages/DisplayGuildCreateBox.h"
#include "gamemessages/GetCachedGuildData.h"
#include "gamemessages/GetCharIsInGuild.h"
#include "gamemessages/GuildAddPlayer.h"
#include "gamemessages/GuildCanWeInvite.h"
#include "gamemessages/GuildInvite.h"
#include "gamemessages/GuildRemovePlayer.h"
#include "gamemessages/GuildSetOnlineStatus.h"
#include "gamemessages/GuildUpdatePlayerName.h"
#include "gamemessages/MessageBoxRespond.h"
#include "gamemessages/PopulateGuild.h"
#include "gamemessages/RepopulateIgnoreListMsg.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// A roster entry of 142 bytes: rank, online, the name in 33 units, the id at 68, the zone in 33 units at 76.
void PutEntry(std::vector<char>& bytes, uint8_t rank, bool online, const std::u16string& name, KYNOBJID id,
              const std::u16string& zone)
{
    const size_t at = bytes.size();
    // The new bytes are zero, so a text shorter than 33 units is followed by a zero unit, while
    // one of exactly 33 fills its field and has no terminator. The offsets add up as 2 + 66 = 68
    // for the id, 68 + 8 = 76 for the zone and 76 + 66 = 142 for the end.
    bytes.resize(at + 142, 0);
    bytes[at] = static_cast<char>(rank);
    bytes[at + 1] = online ? 1 : 0;
    for (size_t i = 0; i < name.size() && i < 33; ++i)
    {
        // Low byte first: u'A' (0x0041) is stored as 41 00.
        bytes[at + 2 + 2 * i] = static_cast<char>(name[i] & 0xFF);
        bytes[at + 3 + 2 * i] = static_cast<char>(name[i] >> 8);
    }
    for (int i = 0; i < 8; ++i)
    {
        // The id is also stored low byte first: 300 (0x012C) becomes 2C 01 and six zero bytes.
        bytes[at + 68 + i] = static_cast<char>((id >> (8 * i)) & 0xFF);
    }
    for (size_t i = 0; i < zone.size() && i < 33; ++i)
    {
        bytes[at + 76 + 2 * i] = static_cast<char>(zone[i] & 0xFF);
        bytes[at + 77 + 2 * i] = static_cast<char>(zone[i] >> 8);
    }
}

// The local player (1, "Hero") in or out of a guild as its character component says, with its guild and an
// ignore list that ignores "Mallory"; the guild window's refreshes and the creation window are lines too.
class SocialGuildTest : public SocialWorld
{
public:
    // The answers and characterInGuild are set before the player enters, because its components
    // send requests at start-up and the guild's request depends on being in a guild.
    explicit SocialGuildTest(bool inGuild = true)
    {
        GetKYNTranslator().LoadLocaleFile(u"fixtures/social_locale.xml", u"en_US");
        iface.answers[KYNMsg5004::kID] = [](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = kPlayer;
            return true;
        };
        ui.Answer<UIRefreshGuild>(
            [this](UIRefreshGuild&)
            {
                uiLines.push_back("refresh");
                return true;
            });
        ui.Answer<UIOpenGuildCreate>(
            [this](UIOpenGuildCreate&)
            {
                uiLines.push_back("create window");
                return true;
            });
        auto player = MakePlayer();
        TestComponent& character = AddComponent(*player, "character");
        static const GetCharIsInGuild inGuildQuery;
        character.Listen(inGuildQuery);
        character.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            // Reads the flag at the time of the query, through the fixture, so the answer follows
            // a later change to characterInGuild.
            static_cast<GetCharIsInGuild&>(message).bInGuild = characterInGuild;
            return true;
        };
        characterInGuild = inGuild;
        Give(std::make_unique<KYNIgnoreListComponent>(&table), player.get());
        // The component is handed over to the player, so this pointer owns nothing and is good
        // only while the player keeps the component. It has to be taken before the player is moved
        // into Enter.
        guild = &Give(std::make_unique<KYNGuildComponent>(&table), player.get());
        Enter(std::move(player));
        // This adds no packet, so the first test can still compare the start-up requests exactly.
        RepopulateIgnores({u"Mallory"});
    }

    // Returns the handler's own result, which the roster test expects to be false. The count is
    // given apart from the bytes so that a test can promise fewer or more members than the buffer
    // holds. The message carries a bare pointer into the vector, which must live until the call
    // returns.
    bool Populate(const std::vector<char>& bytes, uint32_t count)
    {
        return To<PopulateGuild>(
            [&](PopulateGuild& populate)
            {
                populate.wsGuildName = u"Builders";
                populate.wsFoundDate = u"2026-01-02";
                populate.wsJoinDate = u"2026-03-04";
                populate.pGuildBuffer = const_cast<char*>(bytes.data());
                populate.pGuildBufferBytes = static_cast<uint32_t>(bytes.size());
                populate.uiNumMembers = count;
            });
    }
    // Reads memberList, the ordered list for display, not the members map that is looked up by id.
    // Online members get a plus sign, so an online member without a name shows as "+" alone.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> names;
        for (const GuildMember& member : guild->GetGuildData().memberList)
        {
            names.push_back(WStringToUTF8(member.name) + (member.online ? "+" : ""));
        }
        return names;
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : uiLines)
        {
            // With a start position of 0, rfind can match only at the beginning, so this is a
            // prefix test. It drops the ignore list's own lines, which land in the same record as
            // the guild's.
            if (line.rfind("LoadIgnoreList", 0) != 0)
            {
                lines.push_back(line);
            }
        }
        return lines;
    }

    KYNGuildComponent* guild = nullptr;
    bool characterInGuild = true;
};

// The same player and components, but the character component answers that it is in no guild, from
// start-up onwards.
class SocialGuildlessTest : public SocialGuildTest
{
public:
    SocialGuildlessTest() : SocialGuildTest(false) {}
};

TEST_F(SocialGuildTest, TheRosterIsAskedForAtStartAndOnReconnectionOnlyInAGuild)
{
    // 12 is the ignore list's request and 26 the guild's: the guildless fixture below sends only
    // 12.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"12", "26"}));
    Clear();
    To<ChatConnectionUpdate>([](ChatConnectionUpdate& c) { c.bIsConnected = false; });
    EXPECT_TRUE(Requests().empty());
    To<ChatConnectionUpdate>([](ChatConnectionUpdate& c) { c.bIsConnected = true; });
    EXPECT_EQ(Requests(), std::vector<std::string>{"26"});
}

TEST_F(SocialGuildlessTest, OutsideAGuildNothingIsAskedAndRosterChangesAreIgnored)
{
    EXPECT_EQ(Requests(), std::vector<std::string>{"12"});
    // The message still counts as handled although no member is stored and no refresh is posted.
    EXPECT_TRUE(To<GuildAddPlayer>(
        [](GuildAddPlayer& add)
        {
            add.i64PlayerID = 5;
            add.wsPlayerName = u"Ann";
        }));
    EXPECT_TRUE(guild->GetGuildData().members.empty());
    EXPECT_TRUE(Lines().empty());
}

TEST_F(SocialGuildTest, TheRosterReadsItsEntriesAndSortsOnlineFirstByFoldedName)
{
    std::vector<char> bytes;
    PutEntry(bytes, 1, false, u"b", 10, u"Crux");
    PutEntry(bytes, 2, true, u"A", 11, u"Nimbus");
    PutEntry(bytes, 3, true, u"c", 12, u"Crux");
    ASSERT_EQ(bytes.size(), 426u);
    PutEntry(bytes, 4, false, u"D", 13, u"Crux");
    Clear();
    // Three members are promised: exactly the first 426 bytes are read, the fourth entry is never looked at.
    EXPECT_FALSE(Populate(bytes, 3));
    // Three entries of 142 bytes make the 426 bytes that are read, so id 13 must be missing here.
    EXPECT_EQ(guild->GetGuildData().members.size(), 3u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"PlayerInGuild", "refresh"}));
    EXPECT_FALSE(Populate(bytes, 4));
    // Online members come first, then case is ignored: by plain code units "D" (0x44) would come
    // before "b" (0x62).
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A+", "c+", "b", "D"}));
    EXPECT_EQ(guild->GetGuildData().guildName, u"Builders");
    EXPECT_EQ(guild->GetGuildData().members.at(12).zoneName, u"Crux");

    // A short buffer gives its whole entries; an unterminated name ends at its field.
    std::vector<char> odd;
    // Both texts fill their fields. The name ends right where the id begins, so a reader that
    // waited for a zero unit would take the id's first bytes (20, 0) as one more character.
    PutEntry(odd, 1, true, std::u16string(33, u'N'), 20, std::u16string(33, u'Z'));
    // This makes 242 bytes, where two entries would need 284: one whole entry and 100 bytes of a
    // second. The size of 1 below also shows that a new roster replaces the four members before
    // it.
    odd.resize(odd.size() + 100, 0);
    Populate(odd, 2);
    ASSERT_EQ(guild->GetGuildData().members.size(), 1u);
    EXPECT_EQ(guild->GetGuildData().members.at(20).name, std::u16string(33, u'N'));
    EXPECT_EQ(guild->GetGuildData().members.at(20).zoneName, std::u16string(33, u'Z'));
    EXPECT_TRUE(LogCapture::Get().Contains(u"Guild member list promises 2 members but holds 1", 3));
}

TEST_F(SocialGuildTest, RosterChangesKeepTheDisplayOrder)
{
    std::vector<char> bytes;
    PutEntry(bytes, 1, true, u"Ann", 10, u"Crux");
    PutEntry(bytes, 1, false, u"Hero", kPlayer, u"Crux");
    Populate(bytes, 2);
    // One step with its expected handler result, roster and UI lines. The rows share one guild, so
    // each starts from the roster the row before it left, and moving or removing a row changes
    // what the later ones must expect.
    struct Case
    {
        const char* what;
        std::function<bool(SocialGuildTest&)> step;
        bool result;
        std::vector<std::string> shown;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"an added member",
         [](SocialGuildTest& t)
         {
             // "bo" lands between the two: after "Ann" by folded name, but before "Hero", who is
             // offline.
             return t.To<GuildAddPlayer>(
                 [](GuildAddPlayer& a)
                 {
                     a.i64PlayerID = 12;
                     a.wsPlayerName = u"bo";
                     a.bOnline = true;
                 });
         },
         true,
         {"Ann+", "bo+", "Hero"},
         {"refresh"}},
        {"an id already listed keeps its record",
         [](SocialGuildTest& t)
         {
             // The whole record stays, not just the name: the message leaves bOnline unset, yet
             // "bo" is still shown as online. A refresh is posted all the same.
             return t.To<GuildAddPlayer>(
                 [](GuildAddPlayer& a)
                 {
                     a.i64PlayerID = 12;
                     a.wsPlayerName = u"Other";
                 });
         },
         true,
         {"Ann+", "bo+", "Hero"},
         {"refresh"}},
        {"an unknown id made online is added with no name",
         [](SocialGuildTest& t)
         {
             // The empty name sorts before the others, so the new member heads the online group.
             // The handler returns false here, unlike the add, rename and remove messages.
             return t.To<GuildSetOnlineStatus>(
                 [](GuildSetOnlineStatus& s)
                 {
                     s.i64PlayerID = 30;
                     s.bOnline = true;
                     s.wsZoneName = u"Crux";
                 });
         },
         false,
         {"+", "Ann+", "bo+", "Hero"},
         {"refresh"}},
        {"a rename in other case",
         [](SocialGuildTest& t)
         {
             // The old name is matched without regard to case. The member stays online and is
             // sorted again, which moves it from before "bo" to after it.
             return t.To<GuildUpdatePlayerName>(
                 [](GuildUpdatePlayerName& r)
                 {
                     r.wsOldName = u"ANN";
                     r.wsNewName = u"Zoe";
                 });
         },
         true,
         {"+", "bo+", "Zoe+", "Hero"},
         {"refresh"}},
        {"another member removed",
         [](SocialGuildTest& t)
         { return t.To<GuildRemovePlayer>([](GuildRemovePlayer& r) { r.i64PlayerID = 12; }); },
         true,
         {"+", "Zoe+", "Hero"},
         {"refresh"}},
        {"the local player removed empties the roster",
         [](SocialGuildTest& t)
         { return t.To<GuildRemovePlayer>([](GuildRemovePlayer& r) { r.i64PlayerID = kPlayer; }); },
         true,
         {},
         {"refresh", "PlayerLeftGuild"}},
        {"the creation box",
         [](SocialGuildTest& t) { return t.To<DisplayGuildCreateBox>(); },
         false,
         {},
         {"create window"}},
    };
    for (const Case& c : cases)
    {
        Clear();
        EXPECT_EQ(c.step(*this), c.result) << c.what;
        EXPECT_EQ(Shown(), c.shown) << c.what;
        EXPECT_EQ(Lines(), c.lines) << c.what;
    }
    // Leaving emptied the roster but not the rest of the data: the guild name is still there.
    GameMsgWrapper<GetCachedGuildData> cached(kPlayer);
    EXPECT_TRUE(Send(cached));
    EXPECT_EQ(cached.msg.mGuildData.guildName, u"Builders");
    GameMsgWrapper<GuildCanWeInvite> canInvite(kPlayer);
    EXPECT_TRUE(Send(canInvite));
    EXPECT_TRUE(canInvite.msg.bResult);
}

TEST_F(SocialGuildTest, TheLastMemberRemovedLeavesNoOneShown)
{
    std::vector<char> bytes;
    PutEntry(bytes, 1, true, u"Ann", 10, u"Crux");
    Populate(bytes, 1);
    ASSERT_EQ(Shown(), (std::vector<std::string>{"Ann+"}));
    // The id is not the local player's, so the roster must become empty by losing its one entry,
    // not by the local player leaving.
    To<GuildRemovePlayer>([](GuildRemovePlayer& r) { r.i64PlayerID = 10; });
    EXPECT_TRUE(Shown().empty()) << "the guild window must not list a member who left";
    GameMsgWrapper<GetCachedGuildData> cached(kPlayer);
    // Asks by message as well, so the data handed to others must agree with what the component
    // itself holds.
    Send(cached);
    EXPECT_TRUE(cached.msg.mGuildData.memberList.empty());
}

TEST_F(SocialGuildTest, InvitationsAreADialogOrADeclineForTheIgnored)
{
    Clear();
    // The sender differs in case from the ignored "Mallory" and is matched all the same. The
    // result is true when declined at once and false when the dialog is shown.
    EXPECT_TRUE(To<GuildInvite>(
        [](GuildInvite& i)
        {
            i.wsSenderName = u"MALLORY";
            i.wsGuildName = u"Thieves";
        }))
        << "declined at once";
    // The last byte carries the answer: 1 declines and 0 accepts, as the button checks below
    // confirm.
    EXPECT_EQ(packets,
              (std::vector<std::vector<uint8_t>>{{2, 0, 22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}));
    EXPECT_TRUE(Lines().empty());
    Clear();
    EXPECT_FALSE(To<GuildInvite>(
        [](GuildInvite& i)
        {
            i.wsSenderName = u"Ann";
            i.wsGuildName = u"Builders";
        }));
    EXPECT_EQ(Lines(),
              std::vector<std::string>{"DisplayMessageBox{text=\"Ann invited you to the Builders guild!\","
                                       "bShow=true,imageID=1,callbackClient=\"1\",strIdentifier=\"Guild_"
                                       "Invite\"}"});
    Clear();
    // All three responses follow the one invitation. Buttons 1 and 0 each send a packet and button
    // 2 sends none, which leaves two packets.
    for (const int32_t button : {1, 0, 2})
    {
        EXPECT_FALSE(To<MessageBoxRespond>(
            [button](MessageBoxRespond& b)
            {
                // Must equal the strIdentifier of the dialog above, which ties the response to the
                // guild invitation.
                b.identifier = u"Guild_Invite";
                b.iButton = button;
            }));
    }
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].size(), 16u);
    EXPECT_EQ(packets[0].back(), 0) << "button 1 accepts";
    EXPECT_EQ(packets[1].back(), 1) << "button 0 declines";
}
} // namespace
