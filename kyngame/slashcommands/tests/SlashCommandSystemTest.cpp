/*
 * Drives a slash command system with chat lines and compares what reaches the recording
 * neighbours: game messages, spoken chat, replayed lines and timers. Many cases call Type, which
 * hands a line straight to HandleChatLine; others go through SlashCommandDoor, where
 * SubmitToInstance has to be installed first and taken out again afterwards. The pause and macro
 * cases work on the system's queue: a pause starts a timer, and firing that timer replays the
 * waiting lines through ParseChatMessage. The level and mode cases use a second system without the
 * table, whose commands just record that they ran.
 */
#include "SlashWorld.h"

#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/components/character/KYNSlashCommandComponent.h"
#include "kyngame/components/character/SlashCommandDoor.h"

#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynutil/KynStringConvert.h"

#include "gamemessages/GetCurrentActivity.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/PlayEmote.h"
#include "gamemessages/TeamGetSizeMsg.h"

#include <gtest/gtest.h>

namespace
{
class SlashCommandSystemTest : public SlashWorld
{
public:
    // Differs from kPlayer (1001), so the target of a message tells whether the character or the
    // object it controls was meant.
    static constexpr KYNOBJID kControlled = 2002;
    SlashCommandSystemTest() { objects.controlled = kControlled; }

    // The game messages the lines sent, without the mode check's question that every accepted trigger asks.
    std::vector<uint32_t> Messages() const
    {
        // Order and repeats are kept, so a case listing two ids, as "/thumbs" does, also checks
        // which message went first.
        std::vector<uint32_t> ids;
        for (const FakeGameObjects::Sent& sent : objects.sent)
        {
            if (sent.messageID != GetCurrentActivity::kID)
            {
                ids.push_back(sent.messageID);
            }
        }
        return ids;
    }
};

// The trigger has to match as a whole. A space right after the slash finds no command, and a tab
// does not end the trigger, so "/loc\tx" sends nothing although "/loc" exists. A line without a
// slash is said on channel 4, and an empty line is dropped.
TEST_F(SlashCommandSystemTest, LinesFindTheirCommandByTheWholeTriggerInAnyCase)
{
    struct Case
    {
        std::u16string line;
        std::vector<uint32_t> messages;
        std::vector<SentChat> said;
    };
    // With 600 characters it is longer than what may be said: the case expects the first 551 to go
    // out and the other 49 to be cut off.
    const std::u16string longLine(600, u'x');
    const Case cases[] = {
        {u"/", {}, {}},
        {u"/ loc", {}, {}},
        {u"/loc\tx", {}, {}},
        {u"/LOC", {GetPosition::kID}, {}},
        {u"/t hello", {TeamGetSizeMsg::kID}, {}},
        {u"/thumbs", {418, PlayEmote::kID}, {}},
        {u"hello", {}, {{4, 4, u"", u"hello"}}},
        {longLine, {}, {{4, 4, u"", longLine.substr(0, 551)}}},
        {u"", {}, {}},
    };
    for (const Case& c : cases)
    {
        // One system serves the whole list of cases, so the records of the line before must go
        // first or they would count for the next one.
        objects.sent.clear();
        chatSent.clear();
        Type(c.line);
        EXPECT_EQ(c.messages, Messages()) << WStringToUTF8(c.line);
        EXPECT_EQ(c.said, chatSent) << WStringToUTF8(c.line);
    }
}

// Probe commands of every minimum level and mode mask, on a system without the table.
class SlashCommandChecksTest : public SlashCommandSystemTest
{
public:
    // Record is a static function and cannot reach a fixture member, so the list is static as
    // well. It therefore outlives a single test, which is why the constructor empties it.
    static inline std::vector<std::u16string> ran;
    static void Record(KYNOBJID, const std::u16string& line) { ran.push_back(line); }

    SlashCommandChecksTest()
    {
        ran.clear();
        for (int level : {0, 2, 6, 9})
        {
            // The level probes take mask 15 and the mask probes below take level 0, so that just
            // one of the two checks can refuse a given probe.
            bare.RegisterTrigger(u"level" + UTF8ToWString(std::to_string(level)),
                                 bare.CreateCommand(&Record, static_cast<uint8_t>(level), u"", 15));
        }
        for (int mask : {1, 2, 4, 8, 13, 15})
        {
            bare.RegisterTrigger(u"mask" + UTF8ToWString(std::to_string(mask)),
                                 bare.CreateCommand(&Record, 0, u"", mask));
        }
    }
    CSlashCommandSystem bare{&table, false};
    // Declared after bare, which it refers to: it is built later and destroyed earlier. While it
    // lives, SubmitToInstance reaches bare instead of the fixture's system, as the chat box test
    // shows by running "/level9", a probe registered on bare.
    CSlashCommandSystem::InstanceScope bareScope{bare};
};

TEST_F(SlashCommandChecksTest, ALevelRunsTheCommandsUpToItsOwn)
{
    const std::map<int, std::vector<std::u16string>> expected = {
        {0, {u"/level0"}},
        {2, {u"/level0", u"/level2"}},
        {6, {u"/level0", u"/level2", u"/level6"}},
        {9, {u"/level0", u"/level2", u"/level6", u"/level9"}},
    };
    for (const auto& [level, commands] : expected)
    {
        ran.clear();
        for (const char16_t* line : {u"/level0", u"/level2", u"/level6", u"/level9"})
        {
            // State 0 passes the mode check for mask 15, so a line missing from ran was refused
            // for its level.
            bare.HandleChatLine(line, static_cast<uint8_t>(level), kPlayer, 0);
        }
        EXPECT_EQ(commands, ran) << level;
    }
}

TEST_F(SlashCommandChecksTest, TheChatBoxLineWithoutAPlayerRunsALevelNineCommand)
{
    SlashCommandDoor::Install(&CSlashCommandSystem::SubmitToInstance);
    SlashChatLine line;
    line.text = u"/level9";
    line.gmLevel = 9;
    // No object stands behind sender 0; the level carried by the line itself has to be enough to
    // run the command.
    line.senderID = 0;
    line.inputMode = 9;
    EXPECT_TRUE(SlashCommandDoor::SubmitChatLine(line));
    SlashCommandDoor::Install(nullptr);
    EXPECT_EQ((std::vector<std::u16string>{u"/level9"}), ran);
}

// Runs six masks through thirteen states, once for each of two activities, and compares whether
// the probe ran with the rule computed below.
TEST_F(SlashCommandChecksTest, ModeMasksRunInTheirStatesOrForActivityOne)
{
    // The states each mask runs in while the issuer's activity is not 1; with activity 1 the gameplay bit
    // runs in every state.
    const std::map<int, std::set<int32_t>> states = {
        {1, {0}}, {2, {3, 4}}, {4, {2, 10, 11}}, {8, {}}, {13, {0, 2, 10, 11}}, {15, {0, 2, 3, 4, 10, 11}},
    };
    for (int32_t activity : {0, 1})
    {
        objects.Answer<GetCurrentActivity>(
            [activity](KYNOBJID target, GetCurrentActivity& answer)
            {
                // Just the player has the activity under test. Asking about another object, such
                // as the controlled one, gets 0 and would fail the second round.
                answer.iActivity = target == kPlayer ? activity : 0;
                return true;
            });
        for (const auto& [mask, runsIn] : states)
        {
            // The range takes in states that no mask lists, such as -1, 1 and 5 to 9, where a
            // command can run solely through the gameplay bit.
            for (int32_t state = -1; state <= 11; ++state)
            {
                ran.clear();
                const std::u16string line = u"/mask" + UTF8ToWString(std::to_string(mask));
                bare.HandleChatLine(line, 0, kPlayer, state);
                // Mask 13 is 8 + 4 + 1: in state 3 it is refused while the activity is 0 and runs
                // once it is 1. Mask 2 lacks the gameplay bit and keeps to states 3 and 4 in both
                // rounds; mask 8 runs in none of them.
                const bool runs = runsIn.count(state) != 0 || (activity == 1 && (mask & 1) != 0);
                EXPECT_EQ(runs, !ran.empty())
                    << "mask " << mask << " state " << state << " activity " << activity;
            }
        }
    }
}

TEST_F(SlashCommandChecksTest, AWrongModeIsLoggedAndAnAcceptedLineAloneIsEchoed)
{
    // Echo is off in a new system, so without this line the echo expected for the accepted case
    // would not appear.
    bare.SetEchoToChat(true);
    struct Case
    {
        const char16_t* line;
        uint8_t level;
        int32_t state;
        // Null leaves the log unchecked for that case; it does not claim that nothing was logged.
        const char16_t* logged;
        bool runs;
    };
    const Case cases[] = {
        {u"/mask15", 0, 5, u"Slash command invalid mode.  Input mode: 15  ClientState: 5", false},
        {u"/mask13", 0, 3, u"Slash command invalid mode.  Input mode: 13  ClientState: 3", false},
        {u"/level9", 6, 0, nullptr, false},
        {u"/unknown", 9, 0, nullptr, false},
        {u"/Mask15 with words", 0, 0, nullptr, true},
    };
    for (const Case& c : cases)
    {
        KynLogCapture::Get().Clear();
        chat.clear();
        ran.clear();
        bare.HandleChatLine(c.line, c.level, kPlayer, c.state);
        EXPECT_EQ(c.runs, !ran.empty()) << WStringToUTF8(c.line);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(Logged(c.logged)) << WStringToUTF8(c.logged);
        }
        // The echo goes to channel 1 exactly as typed, with its capitals and the words behind the
        // trigger. A refused line must leave the chat empty.
        const std::vector<ChatLine> echo =
            c.runs ? std::vector<ChatLine>{{1, c.line}} : std::vector<ChatLine>{};
        EXPECT_EQ(echo, chat) << WStringToUTF8(c.line);
    }
}

TEST_F(SlashCommandSystemTest, ALineFromTheNetworkRunsNothingAndWaitsNowhere)
{
    SlashCommandDoor::Install(&CSlashCommandSystem::SubmitToInstance);
    SlashChatLine line;
    line.text = u"/runmacro b";
    line.gmLevel = 9;
    line.senderID = kPlayer;
    // Level 9 and the player's own id do not help: the flag alone decides, as the last submission
    // below proves by clearing nothing else.
    line.fromNetwork = true;
    SlashCommandDoor::SubmitChatLine(line);
    EXPECT_TRUE(chat.empty()) << "the macro did not start";
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Logged(u"from the network refused"));
    // Running and queueing are separate ways for a line to get through, so the refusal is tried
    // again while lines would be queued.
    system.PauseSlashCommandSystem(2.0f);
    SlashCommandDoor::SubmitChatLine(line);
    EXPECT_TRUE(system.GetQueue().empty()) << "nor is it queued while paused";
    line.fromNetwork = false;
    SlashCommandDoor::SubmitChatLine(line);
    SlashCommandDoor::Install(nullptr);
    EXPECT_EQ(1u, system.GetQueue().size()) << "the player's own line waits";
}

TEST_F(SlashCommandSystemTest, WhilePausedSlashLinesWaitAndPlainLinesAreSaid)
{
    // The pause goes through the timer manager: the 5 typed here becomes the delay of the one
    // recorded timer.
    Type(u"/pause 5");
    ASSERT_TRUE(system.IsPaused());
    ASSERT_EQ(1u, objects.timers.size());
    EXPECT_FLOAT_EQ(5.0f, objects.timers[0].first);
    Type(u"/loc");
    Type(u"hello");
    EXPECT_EQ((std::vector<SentChat>{{4, 4, u"", u"hello"}}), chatSent);
    ASSERT_EQ(1u, system.GetQueue().size());
    EXPECT_EQ(u"/loc", system.GetQueue().front().line);
    EXPECT_EQ(kPlayer, system.GetQueue().front().issuer);
    EXPECT_EQ(0u, objects.CountOf(GetPosition::kID));

    // Typed now it would wait in the queue; the handler reads the seconds as a decimal.
    SlashCommandPause(kPlayer, u"/pause 2.5");
    ASSERT_EQ(2u, objects.timers.size()) << "a second pause starts a timer of its own";
    EXPECT_FLOAT_EQ(2.5f, objects.timers[1].first);

    // A zero pause resumes and leaves the queue waiting for the next replay.
    SlashCommandPause(kPlayer, u"/pause 0");
    EXPECT_FALSE(system.IsPaused());
    EXPECT_EQ(1u, system.GetQueue().size());
    EXPECT_TRUE(replayed.empty());

    // Until now nobody answered ParseChatMessage. From here a replayed line comes back to
    // HandleChatLine and can run.
    ReplayThroughComponentsAt(0);
    // This is the five second timer, the oldest one. It fires although "/pause 0" has already
    // resumed the system, and its firing is what replays the queue.
    objects.FireTimer();
    EXPECT_EQ((std::vector<std::u16string>{u"/loc"}), replayed);
    EXPECT_EQ(1u, objects.CountOf(GetPosition::kID));
    EXPECT_TRUE(system.GetQueue().empty());
}

TEST_F(SlashCommandSystemTest, AMacroReplaysBehindItsPausesAsTheTimersFire)
{
    // Has to come before the macro starts, because the replay begins within Type and runs up to
    // the first pause.
    ReplayThroughComponentsAt(6);
    Type(u"/runmacro demo", 6);
    EXPECT_EQ((std::vector<ChatLine>{{1, u"Macro Started:"}}), chat);
    EXPECT_EQ((std::vector<std::u16string>{u"/pause 2"}), replayed) << "the first pause runs at once";
    ASSERT_TRUE(system.IsPaused());
    ASSERT_EQ(1u, objects.timers.size());
    EXPECT_FLOAT_EQ(2.0f, objects.timers[0].first);
    // One of the macro's four lines has run; "/loc", the second "/pause 2" and "/wave" still wait.
    ASSERT_EQ(3u, system.GetQueue().size());

    // Releases the lines up to the next pause: "/loc" runs, "/pause 2" starts a new timer, and
    // "/wave" stays in the queue.
    objects.FireTimer();
    EXPECT_EQ((std::vector<std::u16string>{u"/pause 2", u"/loc", u"/pause 2"}), replayed);
    EXPECT_EQ(1u, objects.CountOf(GetPosition::kID));
    EXPECT_EQ(0u, objects.CountOf(PlayEmote::kID));
    // FireTimer removed the first timer, so the one counted here belongs to the second pause.
    ASSERT_EQ(1u, objects.timers.size());

    objects.FireTimer();
    EXPECT_EQ((std::vector<std::u16string>{u"/pause 2", u"/loc", u"/pause 2", u"/wave"}), replayed);
    EXPECT_EQ(1u, objects.CountOf(PlayEmote::kID));
    EXPECT_FALSE(system.IsPaused());
    EXPECT_TRUE(system.GetQueue().empty());
}

TEST_F(SlashCommandSystemTest, AMissingMacroIsReportedAndTheNextOneStillRuns)
{
    ReplayThroughComponentsAt(6);
    Type(u"/runmacro a b", 6);
    std::vector<ChatLine> macroLines;
    // Other channels are left out, so chat written by the replayed commands themselves does not
    // disturb the comparison of the macro reports.
    std::copy_if(chat.begin(), chat.end(), std::back_inserter(macroLines),
                 [](const ChatLine& line) { return line.channel == 1; });
    EXPECT_EQ((std::vector<ChatLine>{{1, u"Error opening macro file:"}, {1, u"Macro Started:"}}), macroLines);
    EXPECT_EQ((std::vector<std::u16string>{u"/loc", u"hello from b"}), replayed);
    EXPECT_EQ(1u, objects.CountOf(GetPosition::kID));
    EXPECT_EQ((std::vector<SentChat>{{4, 4, u"", u"hello from b"}}), chatSent) << "a plain line is said";
}

TEST_F(SlashCommandSystemTest, AVanishedIssuersLineIsDroppedAndTheRestReplays)
{
    constexpr KYNOBJID kGone = 4242;
    ReplayThroughComponentsAt(6, {kPlayer});
    SetClientState(3);
    // The vanished issuer's line goes first: a replay that stopped at the unanswered message would
    // leave the player's line waiting.
    system.QueueSlashCommand(u"/loc", kGone);
    system.QueueSlashCommand(u"/loc", kPlayer);
    system.ProcessSlashCommandSystemQueue();
    // Both lines appear because the script records a line before it looks whether its target is
    // present.
    EXPECT_EQ((std::vector<std::u16string>{u"/loc", u"/loc"}), replayed);
    EXPECT_TRUE(system.GetQueue().empty());
    // Nothing but the replayed line itself went to the vanished object: no question about its
    // activity and no command followed.
    EXPECT_EQ((std::vector<uint32_t>{ParseChatMessage::kID}), objects.SentTo(kGone));
    EXPECT_EQ(1u, objects.CountOf(GetPosition::kID))
        << "the player's line ran, in the editor state it was replayed in";
}
} // namespace

namespace
{
TEST_F(SlashCommandSystemTest, AMacroThatRunsItselfStopsWithALogLine)
{
    ReplayThroughComponentsAt(6);
    Type(u"/runmacro self", 6);
    // Replaying the macro queues it again, so without a limit the loop inside Type would not end.
    // The limit counts replayed lines that have no pause between them.
    EXPECT_EQ(CSlashCommandSystem::kMaxReplayedLines, replayed.size());
    EXPECT_TRUE(system.GetQueue().empty());
    EXPECT_TRUE(Logged(u"Slash command replay stopped after 4096 lines without a pause; 1 lines dropped"));
    replayed.clear();
    // The count must start afresh for a new replay; if it were kept, this macro would be stopped
    // at once.
    Type(u"/runmacro demo", 6);
    EXPECT_EQ((std::vector<std::u16string>{u"/pause 2"}), replayed) << "the next macro replays as before";
}
} // namespace

namespace
{
// The player's own slash command component hands its lines through the door the client installs.
TEST_F(SlashCommandSystemTest, AChatMessageFromTheNetworkReachesTheComponentButRunsNothing)
{
    SlashCommandDoor::Install(&CSlashCommandSystem::SubmitToInstance);
    KYNSlashCommandComponent component(&table);
    // The second round is needed because a paused system queues lines instead of running them, so
    // both the message count and the queue are checked.
    for (bool paused : {false, true})
    {
        if (paused)
        {
            system.PauseSlashCommandSystem(3.0f);
        }
        ParseChatMessage hostile;
        hostile.wsString = u"/loc";
        hostile.flags |= GameMessageBase::kFromNetwork;
        // True says that the component took the message, not that its line ran.
        EXPECT_TRUE(component.iSendMessage(hostile));
        EXPECT_EQ(0u, objects.CountOf(GetPosition::kID)) << paused;
        EXPECT_TRUE(system.GetQueue().empty()) << paused;
    }
    // Lifts the pause left by the second round; otherwise the typed line would wait in the queue
    // and the count would stay at 0.
    system.PauseSlashCommandSystem(0.0f);
    ParseChatMessage typed;
    typed.wsString = u"/loc";
    component.iSendMessage(typed);
    SlashCommandDoor::Install(nullptr);
    EXPECT_EQ(1u, objects.CountOf(GetPosition::kID)) << "the player's own line runs";
}
} // namespace
