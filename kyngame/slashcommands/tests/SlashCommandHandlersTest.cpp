/*
 * Types slash command lines into a simulated client and checks what comes out: chat lines,
 * messages to game objects, packets, UI calls and log entries. HandlerWorld answers the handlers'
 * questions from its fields and writes the requests it receives as short texts into the events,
 * while RunCases plays a table of lines against it and compares that list exactly, order included.
 * The fixture is new for each test, but inside a test nothing resets its fields, so a case
 * inherits the state that the cases above it left. Tests that need more than event texts, such as
 * packet bytes, UI answers or helper results, look at the recorded data directly.
 */
#include "SlashWorld.h"

#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "client/KYNQuitRequest.h"
#include "kynnetclient/NetworkLogoutMsg.h"
#include "kynui/UIMsg14025.h"
#include "kynui/UIMsg14097.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynutil/KynStringConvert.h"

#include "gamemessages/AddFriendFromUIMsg.h"
#include "gamemessages/AddIgnoreFromUIMsg.h"
#include "gamemessages/GetCharIsInGuild.h"
#include "gamemessages/GetEntitysTarget.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPropertyData.h"
#include "gamemessages/GuildCanWeInvite.h"
#include "gamemessages/GuildCanWeKick.h"
#include "gamemessages/IsModelWithinPropertyBounds.h"
#include "gamemessages/LeaveTeamMsg.h"
#include "gamemessages/LogChat.h"
#include "gamemessages/MatchRequest.h"
#include "gamemessages/PlayEmote.h"
#include "gamemessages/TeamGetSizeMsg.h"
#include "gamemessages/TeamInviteMsgFromUI.h"
#include "gamemessages/TeamKickPlayerMsg.h"
#include "gamemessages/TeamSetLeaderSendMsg.h"
#include "gamemessages/TeamSetLootMsg.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The player's character and what it controls answer as each case sets them; every message that carries a
// request is written into the events.
class HandlerWorld : public SlashWorld
{
public:
    // Must differ from kPlayer, because Event uses the id to mark the receiver: an emote has to
    // show "(controlled)", a team invite no suffix.
    static constexpr KYNOBJID kControlled = 2002;
    // Handed out whichever object is asked for its target, which is where the "at 77" in the emote
    // events comes from.
    static constexpr KYNOBJID kTarget = 77;

    // Decides whether a whisper to oneself goes out: "/w bob hi" says nothing at 0 and is sent at
    // 2.
    uint8_t gmLevel = 6;
    // The commands that single out the player's own name ignore case, so "BOB" and "bOb" both
    // match this one.
    std::u16string name = u"Bob";
    // Zero makes "/t" answer that there is no team; a case has to raise it before team chat is
    // sent.
    uint32_t teamSize = 0;
    bool inGuild = false;
    bool canInvite = true;
    bool canKick = true;
    // These values are exact in binary, so the two-decimal text "1.50, 2.00, -3.25" involves no
    // rounding.
    NiPoint3 position{1.5f, 2.0f, -3.25f};
    // Whether the character has the friends-list and ignore-list components that take the add requests.
    bool hasListComponents = true;

    HandlerWorld()
    {
        // This is the id getControlledObject has to find, and the one that emotes, chat logging
        // and position requests are sent to.
        objects.controlled = kControlled;
        // A command used wrongly shows its help by passing a "/help" line on in this message. Only
        // the line is recorded here, so the cases state which help was asked for and not the help
        // text itself.
        objects.Answer<ParseChatMessage>(
            [this](KYNOBJID target, ParseChatMessage& parse)
            {
                Event("parse " + WStringToUTF8(parse.wsString), target);
                return true;
            });
        // The comma operator runs the assignment first and then yields true, which reports the
        // message as answered. The field is read when the message arrives, so a case can change it
        // in setUp without registering the answer again.
        objects.Answer<GetGMLevel>([this](KYNOBJID, GetGMLevel& level)
                                   { return level.ucGMLevel = gmLevel, true; });
        objects.Answer<GetName>([this](KYNOBJID, GetName& answer) { return answer.name = name, true; });
        objects.Answer<TeamGetSizeMsg>([this](KYNOBJID, TeamGetSizeMsg& size)
                                       { return size.size = teamSize, true; });
        objects.Answer<GetCharIsInGuild>([this](KYNOBJID, GetCharIsInGuild& guild)
                                         { return guild.bInGuild = inGuild, true; });
        objects.Answer<GuildCanWeInvite>([this](KYNOBJID, GuildCanWeInvite& can)
                                         { return can.bResult = canInvite, true; });
        objects.Answer<GuildCanWeKick>([this](KYNOBJID, GuildCanWeKick& can)
                                       { return can.bResult = canKick, true; });
        objects.Answer<GetEntitysTarget>([](KYNOBJID, GetEntitysTarget& target)
                                         { return target.ID = kTarget, true; });
        objects.Answer<GetPosition>([this](KYNOBJID, GetPosition& at) { return at.pos = position, true; });
        objects.Answer<PlayEmote>(
            [this](KYNOBJID target, PlayEmote& emote)
            {
                Event("emote " + std::to_string(emote.emoteID) + " at " + std::to_string(emote.targetID),
                      target);
                return true;
            });
        objects.Answer<MatchRequest>(
            [this](KYNOBJID target, MatchRequest& match)
            {
                Event("match " + std::to_string(match.type) + " " + std::to_string(match.value), target);
                return true;
            });
        objects.Answer<LogChat>(
            [this](KYNOBJID target, LogChat& log)
            { return Event("logchat [" + WStringToUTF8(log.string) + "]", target), true; });
        Named<TeamInviteMsgFromUI>("team invite");
        Named<TeamKickPlayerMsg>("team kick");
        Named<TeamSetLeaderSendMsg>("team leader");
        // The address of the flag is passed, not its value, so a case can clear hasListComponents
        // later and the next request already goes unanswered.
        Named<AddFriendFromUIMsg>("add friend", &hasListComponents);
        Named<AddIgnoreFromUIMsg>("add ignore", &hasListComponents);
        // Cannot go through Named, whose handler reads wsName to build its text.
        objects.Answer<LeaveTeamMsg>([this](KYNOBJID target, LeaveTeamMsg&)
                                     { return Event("team leave", target), true; });
        objects.Answer<TeamSetLootMsg>(
            [this](KYNOBJID target, TeamSetLootMsg& loot)
            { return Event("team loot " + std::to_string(loot.ucLootFlag), target), true; });
    }

    void Event(const std::string& what, KYNOBJID target)
    {
        // The player is the usual receiver and gets no suffix. Anything that is neither the player
        // nor the controlled object shows up as "(other)", so a message sent to the wrong object
        // fails the comparison.
        events.push_back(what + (target == kPlayer       ? ""
                                 : target == kControlled ? " (controlled)"
                                                         : " (other)"));
    }
    // Answered unless the flag, when given, says the character has nothing that takes the message.
    template <typename Message> void Named(const std::string& what, const bool* taken = nullptr)
    {
        // The text is captured by copy because the handler outlives the argument. The flag is
        // captured as a pointer, so what it points to has to live as long as the handler, as a
        // member of this fixture does.
        objects.Answer<Message>(
            [this, what, taken](KYNOBJID target, Message& message)
            {
                // Recorded before the flag is looked at, so a refused request still leaves its
                // event: "/addfriend Bob" shows "add friend [Bob]" with or without the components.
                Event(what + " [" + WStringToUTF8(message.wsName) + "]", target);
                return taken == nullptr || *taken;
            });
    }
};

struct Case
{
    // Typed exactly as written; the number of blanks matters in several cases.
    std::u16string line;
    // May be null. What it changes stays changed for the cases after it, so moving a case can
    // alter the results of others.
    std::function<void(HandlerWorld&)> setUp;
    // The complete list in order. An empty list states that the line must cause no event at all.
    std::vector<std::string> events;
};

void RunCases(HandlerWorld& world, const std::vector<Case>& cases)
{
    for (const Case& c : cases)
    {
        // Cleared before setUp, so the list compared below holds nothing from the previous line.
        world.events.clear();
        if (c.setUp)
        {
            c.setUp(world);
        }
        world.Type(c.line, 9);
        // A mismatch does not stop the loop, so one run reports the failing lines of the whole
        // table, each with its text.
        EXPECT_EQ(c.events, world.events) << WStringToUTF8(c.line);
    }
}

using SlashCommandHandlersTest = HandlerWorld;
// The first of the two events a badly used command leaves in these tables; the request for its
// help follows it.
const std::string kInvalid = "chat 0: Invalid parameters";

TEST_F(SlashCommandHandlersTest, ChatChannelsSayWhisperTeamAndGuild)
{
    // Plain chat drops one blank after the trigger and keeps the rest, so "/s  two  blanks" says "
    // two  blanks" with its leading blank. A whisper skips all blanks between name and text. The
    // own-name cases run at level 0 and then at 2, and the level of 2 stays in force for "/tell"
    // and the lines below it.
    RunCases(*this,
             {
                 {u"/s hello", nullptr, {"say 4/4 [] hello"}},
                 {u"/s  two  blanks", nullptr, {"say 4/4 []  two  blanks"}},
                 {u"/s", nullptr, {kInvalid, "parse /help /s"}},
                 {u"/s ", nullptr, {kInvalid, "parse /help /s"}},
                 {u"/w bob hi", [](HandlerWorld& w) { w.gmLevel = 0; }, {}},
                 {u"/w BOB hi", [](HandlerWorld& w) { w.gmLevel = 0; }, {}},
                 {u"/w bob hi", [](HandlerWorld& w) { w.gmLevel = 2; }, {"say 7/7 [bob] hi"}},
                 {u"/tell alice   hi there", nullptr, {"say 7/7 [alice] hi there"}},
                 {u"/w bob", nullptr, {kInvalid, "parse /help /w"}},
                 {u"/t", nullptr, {kInvalid, "parse /help /t"}},
                 {u"/t hi", nullptr, {"chat 0: MSG_TEAM_NOT_IN_A_TEAM"}},
                 {u"/t hi all", [](HandlerWorld& w) { w.teamSize = 2; }, {"say 8/8 [] hi all"}},
                 {u"/g hi", nullptr, {"chat 0: MSG_GUILD_NOT_IN_GUILD"}},
                 {u"/guild hi", [](HandlerWorld& w) { w.inGuild = true; }, {"say 9/9 [] hi"}},
             });
}

TEST_F(SlashCommandHandlersTest, EmotesMatchLogChatAndLoggingOut)
{
    // "/devemote x" plays emote 0 because a word without digits reads as 0, while a missing word
    // is bad usage. For "/match" the letter is case-sensitive: "l" needs no value, "j" without one
    // is bad usage, and "L", "x" or nothing at all is ignored. "/logchat" takes exactly one word,
    // and the second of two blanks makes that word an empty one. Logging out has to send its net
    // message before the two camera events.
    RunCases(*this, {
                        {u"/wave", nullptr, {"emote 186 at 77 (controlled)"}},
                        {u"/thumbs up", nullptr, {"emote 185 at 77 (controlled)"}},
                        {u"/why", nullptr, {"emote 187 at 77 (controlled)"}},
                        {u"/showmodel", nullptr, {"emote 193 at 77 (controlled)"}},
                        {u"/devemote 45", nullptr, {"emote 45 at 77 (controlled)"}},
                        {u"/devemote x", nullptr, {"emote 0 at 77 (controlled)"}},
                        {u"/devemote", nullptr, {kInvalid, "parse /help /devemote"}},
                        {u"/match", nullptr, {}},
                        {u"/match x", nullptr, {}},
                        {u"/match L", nullptr, {}},
                        {u"/match l", nullptr, {"match 0 0"}},
                        {u"/match j", nullptr, {kInvalid, "parse /help /match"}},
                        {u"/match j 12", nullptr, {"match 0 12"}},
                        {u"/match r 1", nullptr, {"match 1 1"}},
                        {u"/logchat", nullptr, {kInvalid, "parse /help /logchat"}},
                        {u"/logchat a b", nullptr, {kInvalid, "parse /help /logchat"}},
                        {u"/logchat mine", nullptr, {"logchat [mine] (controlled)"}},
                        {u"/logchat  ", nullptr, {"logchat [] (controlled)"}},
                        {u"/logout", nullptr, {"net 8006", "camera 3000:5", "camera 3074:5"}},
                        {u"/logoutaccount now", nullptr, {"net 8005", "camera 3000:5", "camera 3074:5"}},
                    });
    events.clear();
    // Passes 0 where the other direct calls pass kPlayer. The refusal has to be the only event,
    // which also shows that no logout message was sent.
    system.HandleChatLine(u"/camp", 9, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"chat 0: SHCM_UNABLE_TO_LOGOUT_IN_CURRENT_MODE"}), events);
    int code = -1;
    // Takes out quit requests that are already waiting, so that the one found after "/exit" can
    // only come from that line.
    while (TakeClientQuit(code))
    {
    }
    Type(u"/exit now");
    ASSERT_TRUE(TakeClientQuit(code));
    EXPECT_EQ(0, code);
}

TEST_F(SlashCommandHandlersTest, TeamCommandsAskTheCharacterWithTheirNames)
{
    // The loot word has to match "ffa" exactly to give 1; "FFA" and "rr" both give 0. Blanks
    // before a name are skipped but those inside it are kept, so "/kick   Big Bo" names "Big Bo",
    // and a name of blanks only counts as missing.
    RunCases(*this, {
                        {u"/invite Bo", nullptr, {"team invite [Bo]"}},
                        {u"/invite", nullptr, {kInvalid, "parse /help inviteplayer"}},
                        {u"/tinvite   ", nullptr, {kInvalid, "parse /help inviteplayer"}},
                        {u"/leave now", nullptr, {"team leave"}},
                        {u"/setloot ffa", nullptr, {"team loot 1"}},
                        {u"/setloot FFA", nullptr, {"team loot 0"}},
                        {u"/tloot rr", nullptr, {"team loot 0"}},
                        {u"/setloot", nullptr, {kInvalid, "parse /help /setloot"}},
                        {u"/kick   Big Bo", nullptr, {"team kick [Big Bo]"}},
                        {u"/kick", nullptr, {kInvalid, "parse /help kickplayer"}},
                        {u"/leader Al", nullptr, {"team leader [Al]"}},
                        {u"/setleader", nullptr, {kInvalid, "parse /help setleader"}},
                    });
}

TEST_F(SlashCommandHandlersTest, GuildCommandsCheckTheGuildStateBeforeTheirPackets)
{
    // One unit more than a name may have: the packet's name field has 33 units and the last is
    // kept for the ending zero.
    const std::u16string name33(33, u'n');
    // The order of the cases carries the guild state. The missing name is reported even outside a
    // guild, so usage is checked first. The next cases open one condition at a time: not in a
    // guild, in one without permission, then with permission but naming oneself. Once "/ginvite
    // BOB" has set canInvite, the later invites rely on it.
    RunCases(*this,
             {
                 {u"/gcreate", nullptr, {kInvalid, "parse /help gcreate"}},
                 {u"/gcreate Rocks",
                  [](HandlerWorld& w) { w.inGuild = true; },
                  {"chat 1: MSG_GUILD_ALREADY_IN_GUILD"}},
                 {u"/gcreate Rocks", [](HandlerWorld& w) { w.inGuild = false; }, {"packet 69 id 20"}},
                 {u"/ginvite", nullptr, {kInvalid, "parse /help ginvite"}},
                 {u"/ginvite Al", nullptr, {"chat 1: MSG_GUILD_NOT_IN_GUILD"}},
                 {u"/ginvite Al",
                  [](HandlerWorld& w) { w.inGuild = true, w.canInvite = false; },
                  {"chat 1: MSG_GUILD_YOU_DONT_HAVE_PERMISSION"}},
                 {u"/ginvite BOB",
                  [](HandlerWorld& w) { w.canInvite = true; },
                  {"chat 1: MSG_GUILD_CANT_INVITE_YOURSELF"}},
                 {u"/ginvite " + name33, nullptr, {"chat 1: MSG_GENERIC_INVALID_PLAYER_NAME"}},
                 {u"/guildinvite Al", nullptr, {"packet 81 id 21"}},
                 {u"/gkick", nullptr, {kInvalid, "parse /help gkick"}},
                 {u"/gkick Al",
                  [](HandlerWorld& w) { w.canKick = false; },
                  {"chat 1: MSG_GUILD_YOU_DONT_HAVE_PERMISSION_TO_KICK"}},
                 {u"/gkick bOb",
                  [](HandlerWorld& w) { w.canKick = true; },
                  {"chat 1: MSG_GUILD_YOU_CANT_KICK_YOURSELF"}},
                 {u"/gkick Al", nullptr, {"packet 81 id 24"}},
                 {u"/gleave any words", nullptr, {"packet 81 id 23"}},
                 {u"/gleave", [](HandlerWorld& w) { w.inGuild = false; }, {"chat 1: MSG_GUILD_NOT_IN_GUILD"}},
             });
}

// The header (connection type, packet id, the zero byte), then the name field as the chat server reads it.
std::vector<uint8_t> Packet(uint16_t connection, uint8_t id, size_t zeros, const std::u16string& name,
                            size_t nameUnits)
{
    // Seven header bytes, of which only the low byte of the connection is taken, so it has to stay
    // below 256.
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(connection), 0, id, 0, 0, 0, 0};
    // Zeros between header and name. With 8 of them and 33 name units the packet has 7 + 8 + 66 =
    // 81 bytes; with none and 31 units it has 7 + 62 = 69, the sizes the event texts show.
    bytes.resize(bytes.size() + zeros, 0);
    for (size_t i = 0; i < nameUnits; ++i)
    {
        // Past the end of the name the field is filled with zeros. A name as long as nameUnits
        // would leave no ending zero, so callers pass at least one unit more than the name has.
        const char16_t unit = i < name.size() ? name[i] : u'\0';
        // Low byte first, so U+0416 becomes 16 04.
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

TEST_F(SlashCommandHandlersTest, GuildAndRemovalPacketsHaveTheirGoldenBytes)
{
    inGuild = false;
    // Longer than a guild name may be, to show that "/gcreate" cuts it to 30 units where the
    // player-name commands refuse a name that is too long.
    const std::u16string forty = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    // Begins with a letter whose high byte is not zero, so swapped or dropped high bytes would
    // show. The limit counts UTF-16 units, and this name has exactly 32.
    const std::u16string name32 = u"\u0416" + std::u16string(31, u'x');
    const std::u16string name33 = name32 + u"y";
    struct Golden
    {
        std::u16string line;
        bool inGuild;
        std::vector<uint8_t> bytes;
    };
    // The guild flag differs per row because "/gcreate" is refused inside a guild, while
    // "/ginvite" and "/gleave" are refused outside one.
    const Golden cases[] = {
        {u"/gcreate " + forty, false, Packet(4, 20, 0, forty.substr(0, 30), 31)},
        {u"/ginvite " + name32, true, Packet(2, 21, 8, name32, 33)},
        {u"/ginvite " + name33, true, {}},
        {u"/gleave", true, Packet(2, 23, 8, u"", 33)},
        {u"/removefriend Big Bo", true, Packet(2, 8, 8, u"Big Bo", 33)},
        {u"/removeignore " + name32, true, Packet(2, 11, 8, name32, 33)},
    };
    for (const Golden& c : cases)
    {
        packets.clear();
        inGuild = c.inGuild;
        Type(c.line);
        // A row without bytes states that the line must send no packet.
        if (c.bytes.empty())
        {
            EXPECT_TRUE(packets.empty()) << WStringToUTF8(c.line);
            continue;
        }
        // Stops the test on a wrong count, since the next line reads packets[0].
        ASSERT_EQ(1u, packets.size()) << WStringToUTF8(c.line);
        EXPECT_EQ(c.bytes, packets[0]) << WStringToUTF8(c.line);
    }
}

TEST_F(SlashCommandHandlersTest, FriendAndIgnoreNamesOfThirtyTwoPassAndThirtyThreeAreRefused)
{
    const std::u16string name32(32, u'q');
    const std::u16string name33(33, u'q');
    const std::string shown32(32, 'q');
    // Adding sends a message to the character, while removing sends a packet directly. That is why
    // "/removefriend Bob" still works at the end, when hasListComponents has been cleared and
    // stays so.
    RunCases(
        *this,
        {
            {u"/addfriend " + name32, nullptr, {"add friend [" + shown32 + "]"}},
            {u"/addfriend " + name33, nullptr, {"chat 1: MSG_FRIEND_CANT_ADD_FRIEND_INVALID_NAME"}},
            {u"/addfriend", nullptr, {kInvalid, "parse /help addfriend"}},
            {u"/removefriend " + name32, nullptr, {"packet 81 id 8"}},
            {u"/removefriend " + name33, nullptr, {"chat 1: MSG_FRIEND_CANT_REMOVE_FRIEND_INVALID_NAME"}},
            {u"/removefriend", nullptr, {kInvalid, "parse /help removefriend"}},
            {u"/addignore " + name32, nullptr, {"add ignore [" + shown32 + "]"}},
            {u"/addignore " + name33, nullptr, {"chat 1: MSG_FRIEND_COULD_NOT_ADD_NAME"}},
            {u"/addignore", nullptr, {kInvalid, "parse /help addignore"}},
            {u"/removeignore " + name32, nullptr, {"packet 81 id 11"}},
            {u"/removeignore " + name33, nullptr, {"chat 1: MSG_FRIEND_COULD_NOT_REMOVE_NAME"}},
            {u"/removeignore", nullptr, {kInvalid, "parse /help removeignore"}},
            // Without the list components the add requests go unanswered and nothing else is said or sent.
            {u"/addfriend Bob", [](HandlerWorld& w) { w.hasListComponents = false; }, {"add friend [Bob]"}},
            {u"/addignore Bob", nullptr, {"add ignore [Bob]"}},
            {u"/removefriend Bob", nullptr, {"packet 81 id 8"}},
        });
}

TEST_F(SlashCommandHandlersTest, UICommandsReachTheUIInterface)
{
    std::vector<std::string> scenes;
    std::vector<std::string> calls;
    // Starts undefined, standing for a UI function that returns nothing. The handler below holds
    // it by reference, so a case's setUp changes what the next call returns.
    GFxValue answer;
    ui.Answer<UIQueueSceneLoadMsg>([&scenes](UIQueueSceneLoadMsg& load)
                                   { return scenes.push_back(load.sceneName), true; });
    ui.Answer<UIMsg14025>(
        [&](UIMsg14025& call)
        {
            std::string text = WStringToUTF8(call.target) + "." + WStringToUTF8(call.functionName) + "(";
            for (const std::u16string& argument : call.arguments)
            {
                // Brackets keep empty arguments visible: "a  b" arrives as three arguments,
                // "[a][][b]".
                text += "[" + WStringToUTF8(argument) + "]";
            }
            calls.push_back(text + ")");
            // Writes only when the caller gave a slot and a case has set an answer; otherwise the
            // slot stays as the caller made it.
            if (call.result != nullptr && answer.GetType() != GFxValue::VT_Undefined)
            {
                *call.result = answer;
            }
            return true;
        });
    // "/print" shows only its first word. A number returned by the UI function prints nothing
    // after the colon, a string prints its text. The whole result line is limited to 127
    // characters: the lead up to and including the blank after the colon takes 28, so 99 of the
    // 200 letters remain.
    RunCases(*this,
             {
                 {u"/print hello world", nullptr, {"chat 1: hello"}},
                 {u"/print", nullptr, {kInvalid, "parse /help /print"}},
                 {u"/clearchat please", nullptr, {"ui ClearChatbox"}},
                 {u"/toggleuiscenes", nullptr, {}},
                 {u"/queueuiscene", nullptr, {kInvalid, "parse /help /queueuiscene"}},
                 {u"/invokeflash hud", nullptr, {kInvalid, "parse /help /invokeflash"}},
                 {u"/invokeflash hud fn a  b", nullptr, {}},
                 {u"/invokeflash hud fn",
                  [&](HandlerWorld&) { answer.SetNumber(3); },
                  {"chat 0: Result of AS function \"fn\": "}},
                 {u"/invokeflash hud fn",
                  [&](HandlerWorld&) { answer.SetStringW(u"ok"); },
                  {"chat 0: Result of AS function \"fn\": ok"}},
                 {u"/invokeflash hud fn",
                  [&](HandlerWorld&) { answer.SetStringW(std::u16string(200, u'r').c_str()); },
                  {"chat 0: Result of AS function \"fn\": " + std::string(127 - 28, 'r')}},
             });
    // Four calls for five "/invokeflash" lines, since the one without a function name ends as bad
    // usage before reaching the UI.
    EXPECT_EQ((std::vector<std::string>{"hud.fn([a][][b])", "hud.fn()", "hud.fn()", "hud.fn()"}), calls)
        << "the call without an answer left the slot empty and printed nothing";
    // U+00E8 fits in one byte and stays E8, while U+0416 loses its high byte and becomes 16.
    Type(u"/setui Sc\u00e8ne\u0416");
    EXPECT_EQ((std::vector<std::string>{"Sc\xe8ne\x16"}), scenes) << "each unit's low byte";
    Type(u"/reloadui");
    ASSERT_EQ(1u, ui.Posted<UIMsg14097>().size());
    EXPECT_EQ((std::vector<float>{1.0f}), ui.PostPriorities());
    events.clear();
    system.HandleChatLine(u"/reloadui", 0, kPlayer, 0);
    // The posted messages add up over the test, so this is the one from before plus the new one.
    EXPECT_EQ(2u, ui.Posted<UIMsg14097>().size()) << "every player may reload the UI";
    system.HandleChatLine(u"/toggleslashcommandecho on", 6, kPlayer, 0);
    EXPECT_TRUE(system.IsEchoOn());
    system.HandleChatLine(u"/toggleslashcommandecho  on", 6, kPlayer, 0);
    EXPECT_FALSE(system.IsEchoOn()) << "an empty first word is not \"on\"";
    system.HandleChatLine(u"/toggleslashcommandecho", 6, kPlayer, 0);
    EXPECT_EQ((ChatLine{0, u"Invalid parameters"}), chat.back());
}

TEST_F(SlashCommandHandlersTest, HelpersReportBadUsageAndFindTheControlledObjectAndProperties)
{
    events.clear();
    SlashCommandInvalidCommandClient(kPlayer, u"/" + std::u16string(150, u'z') + u" more");
    ASSERT_EQ(1u, chat.size());
    // The message is cut to 99 characters. "Invalid command: /" takes 18, which leaves 81 for the
    // 150 letters, so the cut falls inside the command's name.
    EXPECT_EQ(99u, chat[0].text.size());
    EXPECT_EQ(u"Invalid command: /zz", chat[0].text.substr(0, 20));
    SlashCommandInvalidCommandClient(kPlayer, u"");
    EXPECT_EQ(1u, chat.size()) << "nothing for an empty line";
    PrintQMSlashCommandError(u"pushmap");
    EXPECT_EQ((ChatLine{0, u"Don't use /pushmap in Quillmark."}), chat.back());
    EXPECT_EQ(kControlled, getControlledObject());

    // Objects 5, 6 and 7 of the property template: 5 answers nothing, 6 is not at the point, 7 holds it.
    objects.templateObjects = {5, 6, 7};
    std::vector<KYNOBJID> bounded;
    // Object 5 refuses the question, so the search has to pass over it without asking about its
    // bounds. The others answer but leave the data untouched, and the bounds decide.
    objects.Answer<GetPropertyData>([](KYNOBJID target, GetPropertyData&) { return target != 5; });
    objects.Answer<IsModelWithinPropertyBounds>(
        [&bounded](KYNOBJID target, IsModelWithinPropertyBounds& bounds)
        {
            bounded.push_back(target);
            EXPECT_FALSE(bounds.bIncludeHeight);
            // Equal corners make the box a single point, and height is left out of the test.
            EXPECT_EQ(bounds.modelBoxMins, bounds.modelBoxMaxs);
            bounds.result = target == 7;
            return true;
        });
    EXPECT_EQ(7u, FindPropertyContainingPoint(NiPoint3(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ((std::vector<ZIM>{3315}), objects.templateAsked);
    // 5 is missing here because it gave no property data.
    EXPECT_EQ((std::vector<KYNOBJID>{6, 7}), bounded);
    // Now 5 answers as well, with a value12 of 0, so it goes through the bounds check and fails
    // it. 6 is then accepted by its value12 alone, without a bounds message, and 7 is never
    // reached.
    objects.Answer<GetPropertyData>(
        [](KYNOBJID target, GetPropertyData& data)
        {
            data.data.value12 = target == 6 ? 1 : 0;
            return true;
        });
    bounded.clear();
    EXPECT_EQ(6u, FindPropertyContainingPoint(NiPoint3(0.0f, 0.0f, 0.0f)))
        << "a twelfth field of 1 holds every point";
    EXPECT_EQ((std::vector<KYNOBJID>{5}), bounded);
    objects.templateObjects.clear();
    objects.sent.clear();
    // Zero is the result for a point that no property holds.
    EXPECT_EQ(0u, FindPropertyContainingPoint(NiPoint3(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(objects.sent.empty()) << "no property message without a property";

    struct Number
    {
        const char16_t* word;
        int32_t integer;
        float number;
    };
    // Both readers skip leading blanks and stop at the first character that does not fit, so "1e3"
    // is 1 as an integer and 1000 as a float. Values out of range are held at the limit of the
    // type instead of wrapping or becoming infinite, and the word "inf" is not taken as a number.
    const Number numbers[] = {
        {u"  42abc", 42, 42.0f},
        {u"-7", -7, -7.0f},
        {u"x", 0, 0.0f},
        {u"2.5", 2, 2.5f},
        {u"1e3", 1, 1000.0f},
        {u"99999999999", 2147483647, 1e11f},
        {u"inf", 0, 0.0f},
        {u"-99999999999", std::numeric_limits<int32_t>::min(), -1e11f},
        {u"1e999", 1, 3.40282347e38f},
    };
    for (const Number& n : numbers)
    {
        EXPECT_EQ(n.integer, SlashCommandReadInt(n.word)) << WStringToUTF8(n.word);
        // Compares within a few units of float precision, so 99999999999 may be stated as 1e11f.
        EXPECT_FLOAT_EQ(n.number, SlashCommandReadNumber(n.word)) << WStringToUTF8(n.word);
    }
}

TEST_F(SlashCommandHandlersTest, TheLocationFillsOnlyFloatConversionsOfItsLocaleText)
{
    // Hides the Case of the tables above inside this test.
    struct Case
    {
        const char16_t* locale;
        std::u16string line;
    };
    const Case cases[] = {
        {u"location_locale.xml", u"Location: 1.50, 2.00, -3.25"},
        // Another conversion would read a value that is not there: it is printed as written.
        {u"location_hostile_locale.xml", u"%s %d 1.500000"},
    };
    for (const Case& c : cases)
    {
        // Has to succeed before the line is typed, or "/loc" would be checked against a text other
        // than the row's own. The path is relative, so the test depends on its working directory.
        ASSERT_TRUE(
            GetKYNTranslator().LoadLocaleFile((std::u16string(u"fixtures/") + c.locale).c_str(), u"en_US"));
        chat.clear();
        Type(u"/loc anything");
        EXPECT_EQ((std::vector<ChatLine>{{0, c.line}}), chat) << WStringToUTF8(c.locale);
    }
    // The sent messages are not cleared between the two rows, so both requests are expected here.
    // Filtering by receiver and comparing whole lists also shows that "/loc" asks the controlled
    // object nothing else.
    EXPECT_EQ((std::vector<uint32_t>{GetPosition::kID, GetPosition::kID}),
              [this]
              {
                  std::vector<uint32_t> ids;
                  for (const FakeGameObjects::Sent& sent : objects.sent)
                      if (sent.target == kControlled)
                          ids.push_back(sent.messageID);
                  return ids;
              }())
        << "asked of the controlled object";
}
} // namespace

namespace
{
TEST_F(SlashCommandHandlersTest, ACommandOfAnotherFamilyLogsOnceThatItIsNotPartOfThisClient)
{
    // Two commands of a family not carried, one with two triggers, as a table row naming the placeholder
    // makes them.
    SlashCommandEntry* first = system.CreateCommand(&SlashCommandUnbuilt, 0, u"", 15);
    ASSERT_TRUE(system.RegisterTrigger(u"notcarried", first));
    SlashCommandEntry* second = system.CreateCommand(&SlashCommandUnbuilt, 0, u"", 15);
    ASSERT_TRUE(system.RegisterTrigger(u"elsewhere", second));
    // Shares the entry with "elsewhere", so the two triggers count as one command for the log.
    ASSERT_TRUE(system.RegisterTrigger(u"otherwise", second));
    Type(u"/notcarried life");
    // Reaches the same command as the line before, as triggers ignore case, and must not log
    // again.
    Type(u"/NOTCARRIED maxlife");
    Type(u"/elsewhere");
    Type(u"/otherwise");
    size_t lines = 0;
    for (const auto& [level, text] : KynLogCapture::Get().lines)
    {
        // The condition is worked out before the addition, so only lines of level 2 that hold the
        // phrase add 1.
        lines += level == 2 && text.find(u"is not part of this client") != std::u16string::npos ? 1 : 0;
    }
    EXPECT_EQ(2u, lines) << "once per command, whichever trigger names it";
    EXPECT_TRUE(Logged(u"\"notcarried\" is not part of this client"));
    EXPECT_TRUE(Logged(u"\"elsewhere\" is not part of this client"));
    // The notice goes to the log alone; the player sees nothing in chat.
    EXPECT_TRUE(chat.empty());
}

TEST_F(SlashCommandHandlersTest, AnEmoteAsksForTheTargetFirstAndTheHelpRequestCarriesStateZero)
{
    Type(u"/dance");
    // The order matters because the emote message carries the target's id, which has to be known
    // before it is sent.
    EXPECT_EQ((std::vector<uint32_t>{GetEntitysTarget::kID, PlayEmote::kID}), objects.SentTo(kControlled));
    // Starts at a value the check does not accept, so a help request that never comes fails the
    // test too.
    int32_t helpState = -1;
    // Takes the place of the recording answer set up by HandlerWorld.
    objects.Answer<ParseChatMessage>([&helpState](KYNOBJID, ParseChatMessage& parse)
                                     { return helpState = parse.iClientState, true; });
    // "/say" without text is bad usage and so asks for help. The line comes in with 11 as its last
    // argument, and the help request must carry 0 all the same.
    system.HandleChatLine(u"/say", 0, kPlayer, 11);
    EXPECT_EQ(0, helpState);
}

TEST_F(SlashCommandHandlersTest, AMacroPathIsCutToNinetyNineCharacters)
{
    // "macros/", 90 letters and ".scm" are 101 characters: the path is cut after ".s".
    ReplayThroughComponentsAt(6);
    // Up to 88 letters the path fits whole, as 7 + 88 + 4 is 99; with 90 the cut takes two
    // characters off the extension.
    const std::u16string name(90, u'm');
    Type(u"/runmacro " + name, 6);
    ASSERT_FALSE(chat.empty());
    EXPECT_EQ((ChatLine{1, u"Macro Started:"}), chat.front());
    EXPECT_EQ((std::vector<std::u16string>{u"/loc"}), replayed);
}
} // namespace
