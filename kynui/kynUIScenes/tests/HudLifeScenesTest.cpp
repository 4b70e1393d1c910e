// The team hearts (8), the rebuild countdown (13) and the rebuild timer (12) over the shipped movies.
#include "PanelSceneFixture.h"

#include "kynUIScenes/UIS_HudLife.h"

#include "gamemessages/GetArmor.h"
#include "gamemessages/GetHealth.h"
#include "gamemessages/GetMaxArmor.h"
#include "gamemessages/GetMaxHealth.h"
#include "gamemessages/TeamGetSizeMsg.h"
#include "gamemessages/TeamKickPlayerMsg.h"
#include "gamemessages/TeamMember.h"
#include "gamemessages/TeamSetLeaderSendMsg.h"
#include "gamemessages/TeamSetLootMsg.h"
#include "kynui/UIAddRebuildTime.h"
#include "kynui/UIMsg14095.h"
#include "kynui/UIMsg14096.h"
#include "kynui/UIMsg14104.h"
#include "kynui/UIShowRebuildTimer.h"
#include "kynui/UIStartRebuildTimer.h"

#include <climits>

namespace
{
using Lines = std::vector<std::string>;

// Sends the team hearts, the rebuild countdown and the rebuild timer their UI messages and movie
// commands, then compares the calls each movie gets and the game messages that go out. The fixture
// plays the game's side through answerGame, which has to be in place before the team scene starts
// because that start already asks for the team's size. Calls and TakeGameTrace empty what they
// return, so each comparison covers the traffic since the last one.
constexpr KYNOBJID kPresent = 2002;
// No answer is given for this member, so its hearts and armour reach the movie as 0 of 0.
constexpr KYNOBJID kAbsent = 3003;

class HudLifeScenesTest : public PanelSceneTest
{
protected:
    HudLifeScenesTest()
    {
        answerGame = [this](KYNOBJID target, GameMessageBase& message)
        {
            if (target == kLocalPlayer && message.messageID == TeamGetSizeMsg::kID)
            {
                static_cast<TeamGetSizeMsg&>(message).size = teamSize;
                return true;
            }
            // The local character accepts its other messages without filling them in; an object
            // that is neither it nor the present member gets false.
            if (target != kPresent)
                return target == kLocalPlayer;
            switch (message.messageID)
            {
            case GetHealth::kID: static_cast<GetHealth&>(message).health = 3; return true;
            case GetMaxHealth::kID: static_cast<GetMaxHealth&>(message).health = 4; return true;
            case GetArmor::kID: static_cast<GetArmor&>(message).armor = 1; return true;
            case GetMaxArmor::kID: static_cast<GetMaxArmor&>(message).armor = 2; return true;
            default: return false;
            }
        };
        // The scene's start asks for the team; the cases look at what follows.
        life = Start("HudLife");
        // What the start itself sent and showed is dropped here, so that it does not appear in a
        // case's first comparison.
        TakeGameTrace();
        Calls(life);
    }

    uint32_t teamSize = 0;
    KVUIScaleformScene* life = nullptr;
};

// A member's place is its position in the whole list counted from 1, the local player included:
// with "Me" first, Anna is 2 and Zoë 3 although "Me" gets no row. A local leader is told as -1,
// ahead of the rows.
TEST_F(HudLifeScenesTest, ATeamLedByTheLocalPlayerListsTheOthersAtTheirPlacesWithTheirHeartsAndArmour)
{
    const std::vector<TeamMember> members = {
        {kLocalPlayer, u"Me", true}, {kPresent, u"Anna", false}, {kAbsent, u"Zoë", false}};
    UIMsg14104 team;
    // The message holds a pointer to the list, so the list has to live until Send returns.
    team.members = &members;
    EXPECT_TRUE(Send(life, team));
    EXPECT_EQ(Calls(life), (Lines{"disbandTeam ", "setTeamLeader -1", "addTeammate 2 Anna", "setTeammateHearts 2 3 4",
                                  "setTeammateArmor 2 1 2", "addTeammate 3 Zoë", "setTeammateHearts 3 0 0",
                                  "setTeammateArmor 3 0 0"}));
    // All four values are asked for even when the member answers none of them, as 3003 shows.
    EXPECT_EQ(TakeGameTrace(),
              (Lines{"GetHealth@2002", "GetMaxHealth@2002", "GetArmor@2002", "GetMaxArmor@2002", "GetHealth@3003",
                     "GetMaxHealth@3003", "GetArmor@3003", "GetMaxArmor@3003"}));

    // Another member leading gets the mark at its place, after its values; an empty team only clears.
    const std::vector<TeamMember> led = {{kPresent, u"Anna", true}, {kLocalPlayer, u"Me", false}};
    team.members = &led;
    Send(life, team);
    EXPECT_EQ(Calls(life), (Lines{"disbandTeam ", "addTeammate 1 Anna", "setTeammateHearts 1 3 4",
                                  "setTeammateArmor 1 1 2", "setTeamLeader 1"}));
    // A null list is a valid message and means no team; the scene must not read through it.
    team.members = nullptr;
    Send(life, team);
    EXPECT_EQ(Calls(life), (Lines{"disbandTeam "}));
}

// The size decides the second question: 0 ends after TeamGetSizeMsg, 3 goes on to
// RequestTeamUIUpdate. With no controlled object nothing is asked, even though the size is 3.
TEST_F(HudLifeScenesTest, TheStartAsksForTheMembersOnlyWithinATeamAndOutsideTheEditor)
{
    const struct
    {
        KYNOBJID controlledObject;
        uint32_t size;
        Lines trace;
    } cases[] = {
        {kLocalPlayer, 0, {"TeamGetSizeMsg@1001"}},
        {kLocalPlayer, 3, {"TeamGetSizeMsg@1001", "RequestTeamUIUpdate@1001"}},
        {0, 3, {}},
    };
    for (const auto& c : cases)
    {
        controlled = c.controlledObject;
        teamSize = c.size;
        // The start callback is called again on the scene the fixture already opened, so each row
        // sees a start under its own conditions.
        EXPECT_TRUE(Record(8).SceneStart(manager.get(), life));
        EXPECT_EQ(TakeGameTrace(), c.trace) << c.controlledObject << " " << c.size;
    }
}

// Each known command becomes one message to the local character. "tel" is one letter short of
// "tele" and "lose" is no command here; both are still answered true but send nothing.
TEST_F(HudLifeScenesTest, PartyCommandsReachTheLocalCharacterWithTheirArguments)
{
    const struct
    {
        const char* command;
        const char* argument;
        const char* sent;
        int32_t loot;
        std::u16string name;
    } cases[] = {
        {"leav", "", "LeaveTeamMsg@1001", -1, u""},
        {"teop", "2", "TeamSetLootMsg@1001", 2, u""},
        {"teop", "x", "TeamSetLootMsg@1001", 0, u""},
        // The option is one byte: the low byte of the number typed.
        {"teop", "258", "TeamSetLootMsg@1001", 2, u""},
        // A name typed in the movie arrives as UTF-8 and is read as such.
        {"teki", "Zo\xc3\xab", "TeamKickPlayerMsg@1001", -1, u"Zoë"},
        {"tele", "\xe5\xa4\xaa\xe9\x83\x8e", "TeamSetLeaderSendMsg@1001", -1, u"太郎"},
        {"tel", "Anna", nullptr, -1, u""},
        {"lose", "", nullptr, -1, u""},
    };
    for (const auto& c : cases)
    {
        // -1 marks that no loot message came. 0 could not, because "x" has no digits and is sent
        // as option 0.
        int32_t loot = -1;
        std::u16string name;
        answerGame = [&](KYNOBJID, GameMessageBase& message)
        {
            if (message.messageID == TeamSetLootMsg::kID)
                loot = static_cast<TeamSetLootMsg&>(message).ucLootFlag;
            if (message.messageID == TeamKickPlayerMsg::kID)
                name = static_cast<TeamKickPlayerMsg&>(message).wsName;
            if (message.messageID == TeamSetLeaderSendMsg::kID)
                name = static_cast<TeamSetLeaderSendMsg&>(message).wsName;
            return true;
        };
        EXPECT_TRUE(Command(life, c.command, c.argument));
        EXPECT_EQ(TakeGameTrace(), c.sent != nullptr ? Lines{c.sent} : Lines{}) << c.command << " " << c.argument;
        EXPECT_EQ(loot, c.loot) << c.command << " " << c.argument;
        EXPECT_EQ(name, c.name) << c.command << " " << c.argument;
    }
    EXPECT_FALSE(QuitPosted());
}

// The word has to match to its end, so "quitx" does nothing although its first four letters are
// right.
TEST_F(HudLifeScenesTest, QuitEndsTheProgramFromTheTeamAndTheCountdownButALongerWordDoesNot)
{
    KVUIScaleformScene* countdown = Start("HudRebuildCountdown");
    for (KVUIScaleformScene* scene : {life, countdown})
    {
        const struct
        {
            const char* command;
            bool quits;
        } cases[] = {{"quit", true}, {"quitx", false}, {"Quit", false}, {"qui", false}};
        for (const auto& c : cases)
        {
            EXPECT_TRUE(Command(scene, c.command));
            EXPECT_EQ(QuitPosted(), c.quits) << scene->GetName() << " " << c.command;
        }
    }
    // Nothing has emptied the trace since the countdown was started, so this also shows that its
    // start asks the game nothing.
    EXPECT_EQ(TakeGameTrace(), (Lines{}));
}

// Each change of visibility is followed by a getPosition call to the movie. Hiding looks the same
// for both messages; showing differs in the call's name.
TEST_F(HudLifeScenesTest, TheCountdownShowsHidesAndAsksForItsPlaceWhichItTakes)
{
    KVUIScaleformScene* countdown = Start("HudRebuildCountdown");
    const struct
    {
        bool newCountdown;
        bool show;
        Lines calls;
    } cases[] = {
        {false, true, {"showCountdown ", "getPosition "}},
        {false, false, {"hideCountdown ", "getPosition "}},
        {true, true, {"showNewCountdown", "getPosition "}},
        {true, false, {"hideCountdown ", "getPosition "}},
    };
    for (const auto& c : cases)
    {
        UIMsg14095 shown;
        UIMsg14096 shownNew;
        // Both messages carry the flag, but only the one the row selects is sent.
        shown.show = shownNew.show = c.show;
        EXPECT_TRUE(c.newCountdown ? Send(countdown, shownNew) : Send(countdown, shown));
        EXPECT_EQ(Calls(countdown), c.calls) << c.newCountdown << " " << c.show;
    }
    // The movie's answer to getPosition comes back as this command. It is accepted without another
    // call, so the question is not repeated.
    EXPECT_TRUE(Command(countdown, "rdpo", "12,40"));
    EXPECT_EQ(Calls(countdown), (Lines{}));
}

TEST_F(HudLifeScenesTest, TheTimerTakesSecondsAsMillisecondsHeldWithinThirtyTwoBits)
{
    KVUIScaleformScene* timer = Start("HudRebuildTimer");
    UIShowRebuildTimer show;
    show.show = true;
    UIStartRebuildTimer start;
    start.time = 5;
    UIAddRebuildTime add;
    add.time = -2;
    // The order sent is the order expected: 5 seconds become 5000 and the negative 2 becomes
    // -2000, so time can also be taken off.
    for (BaseMessage* message : std::initializer_list<BaseMessage*>{&show, &start, &add})
        EXPECT_TRUE(Send(timer, *message));
    EXPECT_EQ(Calls(timer), (Lines{"Display true", "startTimer 5000", "addTime -2000"}));

    // Above 2,147,483 seconds the product leaves 32 bits: it is held at the range's end, not wrapped.
    const struct
    {
        int32_t seconds;
        // 2147483 seconds give 2147483000, just under the limit of 2147483647; one second more
        // would give 2147484000 and is held at INT32_MAX. The negative side mirrors this at
        // INT32_MIN.
        int32_t milliseconds;
    } cases[] = {{2147483, 2147483000}, {2147484, INT32_MAX}, {INT32_MAX, INT32_MAX},
                 {-2147483, -2147483000}, {-2147484, INT32_MIN}, {INT32_MIN, INT32_MIN}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(UIRebuildTimerMilliseconds(c.seconds), c.milliseconds) << c.seconds;
    // The product is 4,000,000,000, which wrapped to 32 bits would be -294,967,296. The search for
    // a minus sign below checks that the message's path holds the value too, not just the helper.
    start.time = 4000000;
    Send(timer, start);
    const Lines calls = Calls(timer);
    // Stops the case unless there is exactly one call, since the next line reads calls[0].
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].find("startTimer -"), std::string::npos) << calls[0];
}
} // namespace
