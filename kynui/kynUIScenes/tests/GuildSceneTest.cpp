// The guild window (30) over the shipped movie: what it asks the local character and what the movie is told.
#include "PanelSceneFixture.h"

#include "kynUIScenes/UIS_Guild.h"

#include "gamemessages/GetCachedGuildData.h"
#include "gamemessages/GetCharIsInGuild.h"
#include "kynui/UIOpenGuildCreate.h"
#include "kynui/UIRefreshGuild.h"

namespace
{
using Lines = std::vector<std::string>;

// Opens the guild window and compares two records: the game messages it sends to the local
// character and the calls its movie receives. The fixture's answerGame reads the guild member at
// the moment of each question, so a case changes the character's guild by filling or resetting
// that member before the next message. Calls and TakeGameTrace hand over what has gathered and
// start afresh, which is why cases empty them after Start when only later traffic matters.
class GuildSceneTest : public PanelSceneTest
{
protected:
    GuildSceneTest()
    {
        answerGame = [this](KYNOBJID target, GameMessageBase& message)
        {
            if (target != kLocalPlayer)
                return false;
            // Membership follows from the roster: a default GuildData has no members and so means
            // no guild.
            if (message.messageID == GetCharIsInGuild::kID)
                static_cast<GetCharIsInGuild&>(message).bInGuild = !guild.members.empty();
            if (message.messageID == GetCachedGuildData::kID)
                static_cast<GetCachedGuildData&>(message).mGuildData = guild;
            // Requests that carry nothing back, such as RequestGuildData, also count as answered.
            return true;
        };
    }

    // Two members in display order, the online one first.
    void JoinGuild()
    {
        guild.guildName = u"Builders";
        guild.foundDate = u"2026-01-02";
        guild.joinDate = u"2026-03-04";
        guild.members[7] = {u"Zoë", u"Harbour", 1, false};
        guild.members[9] = {u"anna", u"Forest", 0, true};
        // The display order, 9 before 7, is the reverse of the ids' order, so a window that listed
        // by id would fail the expected calls.
        guild.memberList = {guild.members[9], guild.members[7]};
    }

    GuildData guild;
};

TEST_F(GuildSceneTest, OpeningTheWindowAsksForFreshDataAndShowsTheCachedRoster)
{
    // The roster has to be there before Start, because the window reads the cached data while it
    // opens.
    JoinGuild();
    KVUIScaleformScene* window = Start("Guild");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetSceneId(), 30);
    // The request for fresh data goes out first, but the window does not wait for it: it fills
    // itself from the cache in the same start.
    EXPECT_EQ(TakeGameTrace(),
              (Lines{"RequestGuildData@1001", "GetCharIsInGuild@1001", "GetCachedGuildData@1001"}));
    EXPECT_EQ(Calls(window), (Lines{"clearGuildList ", "setGuildInfo Builders 2026-01-02 2026-03-04",
                                    "addGuildmate anna true Forest", "addGuildmate Zoë false Harbour"}));
}

TEST_F(GuildSceneTest, ARosterChangeReloadsTheFormAndLeavingTheGuildOnlyClearsIt)
{
    KVUIScaleformScene* window = Start("Guild");
    ASSERT_NE(window, nullptr);
    Calls(window);
    TakeGameTrace();

    JoinGuild();
    UIRefreshGuild refresh;
    EXPECT_TRUE(Send(window, refresh));
    // A refresh reads the cache again without another RequestGuildData; only opening the window
    // sends that.
    EXPECT_EQ(TakeGameTrace(), (Lines{"GetCharIsInGuild@1001", "GetCachedGuildData@1001"}));
    EXPECT_EQ(Calls(window), (Lines{"clearGuildList ", "setGuildInfo Builders 2026-01-02 2026-03-04",
                                    "addGuildmate anna true Forest", "addGuildmate Zoë false Harbour"}));

    guild = GuildData();
    EXPECT_TRUE(Send(window, refresh));
    // With no members the answer to GetCharIsInGuild is false, and the window stops there: the
    // cached data is not asked for and the cleared list stays empty.
    EXPECT_EQ(TakeGameTrace(), (Lines{"GetCharIsInGuild@1001"}));
    EXPECT_EQ(Calls(window), (Lines{"clearGuildList "}));
}

TEST_F(GuildSceneTest, TheCreationMessageOpensTheCreationBox)
{
    KVUIScaleformScene* window = Start("Guild");
    ASSERT_NE(window, nullptr);
    Calls(window);
    UIOpenGuildCreate open;
    EXPECT_TRUE(Send(window, open));
    EXPECT_EQ(Calls(window), (Lines{"showGuildCreate true"}));
}
} // namespace
