/*
 * Handles speech, leaving the game, emotes, matches and macros. The speech commands check their
 * words, ask the issuer's object for what they depend on, such as team size or guild membership,
 * and hand the text to the network interface through SendChat. A macro file is not run line by
 * line as it is read: its lines go into the queue of CSlashCommandSystem, whose replay runs them
 * and observes the pauses written between them. Questions to objects are answered in the message
 * itself, so the send must come before the field is read.
 */
#include "kyngame/CSlashCommandSystem.h"
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "client/KYNQuitRequest.h"
#include "client/KYNTranslator.h"
#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraSetActiveMsg.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynnetclient/NetworkLogoutMsg.h"
#include "kynnetclient/NetworkRequestCharacterListMsg.h"
#include "kynnetclient/NetworkSendChatMsg.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"

#include "gamemessages/GetCharIsInGuild.h"
#include "gamemessages/GetEntitysTarget.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/LogChat.h"
#include "gamemessages/MatchRequest.h"
#include "gamemessages/PlayEmote.h"
#include "gamemessages/TeamGetSizeMsg.h"

#include <fstream>
#include <optional>

namespace
{
// The chat channels of the network interface, each with the receipt key its lines are sent with.
constexpr uint8_t kChannelSay = 4;
constexpr uint8_t kChannelTeam = 8;
constexpr uint8_t kChannelGuild = 9;
// The camera the client shows outside the world.
constexpr int32_t kFrontEndCamera = 5;
constexpr size_t kLocationLength = 99;
constexpr size_t kMacroPathLength = 99;

// The channel number doubles as the receipt key. The recipient stays empty except for whispers.
void SendChat(uint8_t channel, const std::u16string& text, const std::u16string& recipient = {})
{
    NetworkSendChatMsg chat;
    chat.channel = channel;
    chat.receiptKey = channel;
    chat.recipient = recipient;
    chat.text = text.c_str();
    SendToInterface(KYN_INTERFACE_NETWORK, chat);
}

// The line after its first word and the one blank that ends it; further blanks stay.
std::u16string TextAfterTrigger(const std::u16string& line)
{
    const size_t blank = line.find(u' ');
    // For "/say  hi" with two blanks the first is at 4 and the result starts at 5, so the second
    // blank is kept as part of the text.
    return blank == std::u16string::npos ? std::u16string() : line.substr(blank + 1);
}

void ShowFrontEndCamera()
{
    // The camera is created before it is made active, since the second message refers to it by
    // index.
    CameraCreateMsg create;
    create.cameraIndex = kFrontEndCamera;
    SendToInterface(KYN_INTERFACE_CAMERA, create);
    CameraSetActiveMsg active;
    active.cameraIndex = kFrontEndCamera;
    SendToInterface(KYN_INTERFACE_CAMERA, active);
}

// Queues the command lines of one macro file; false when it does not open.
bool QueueMacroFile(KYNOBJID issuer, const std::u16string& name)
{
    std::u16string path = u"macros/" + name + u".scm";
    // The folder and extension take 11 characters, so names of up to 88 fit whole. A longer path
    // loses its end, the extension first.
    if (path.size() > kMacroPathLength)
    {
        path.resize(kMacroPathLength);
    }
    // Binary mode leaves carriage returns in the data on each platform; QueueMacroLines strips
    // them.
    std::ifstream file(KynHostPath::Resolve(path), std::ios::binary);
    if (!file)
    {
        return false;
    }
    PrintChatText(u"Macro Started:", kSlashChannelCommands);
    QueueMacroLines(file, issuer);
    return true;
}
} // namespace

// Only queues; the caller starts the replay. A file with "-p5", "/a" and "/b" yields "/pause 5",
// "/a", "/pause 5", "/b". A later "-p" line replaces the value, and the value does not carry over
// to the next file.
void QueueMacroLines(std::istream& file, KYNOBJID issuer)
{
    CSlashCommandSystem& system = CSlashCommandSystem::Instance();
    std::optional<int32_t> pause;
    std::string raw;
    while (std::getline(file, raw))
    {
        if (!raw.empty() && raw.back() == '\r')
        {
            raw.pop_back();
        }
        const std::u16string line = UTF8ToWString(raw);
        // A test for the start of the line. It has to come before the skip below, which would
        // otherwise drop the pause lines along with the other lines that begin with a dash.
        if (line.rfind(u"-p", 0) == 0)
        {
            // Every later command line of the file waits this long behind a pause of its own.
            pause = SlashCommandReadInt(line.substr(2));
            continue;
        }
        if (line.empty() || line[0] == u'-' || line[0] == u'#')
        {
            continue;
        }
        if (pause.has_value())
        {
            system.QueueSlashCommand(KynFormat(u"/pause %i", *pause), issuer);
        }
        system.QueueSlashCommand(line, issuer);
    }
}

// The target is asked for first, because the emote message carries it. Both messages go to the
// controlled object, not to the issuer of a command.
void funcPlayEmote(int32_t emoteID)
{
    const KYNOBJID controlled = getControlledObject();
    GameMsgWrapper<GetEntitysTarget> target(controlled);
    SendToObject(target);
    GameMsgWrapper<PlayEmote> emote(controlled);
    emote.msg.emoteID = emoteID;
    emote.msg.targetID = target.msg.ID;
    SendToObject(emote);
}

void SlashCommandQuit(KYNOBJID, const std::u16string&)
{
    PostClientQuit(0);
}

void SlashCommandLogoutCharacter(KYNOBJID issuer, const std::u16string&)
{
    // Without an issuer there is no character to leave, so the player gets a message and nothing
    // is sent.
    if (issuer == 0)
    {
        PrintTranslatedChatText(u"SHCM_UNABLE_TO_LOGOUT_IN_CURRENT_MODE", kSlashChannelHelpers);
        return;
    }
    // Leaving a character asks for the character list again, while leaving the account sends a
    // logout; both then show the front-end camera.
    NetworkRequestCharacterListMsg characters;
    SendToInterface(KYN_INTERFACE_NETWORK, characters);
    ShowFrontEndCamera();
}

void SlashCommandLogoutAccount(KYNOBJID, const std::u16string&)
{
    NetworkLogoutMsg logout;
    SendToInterface(KYN_INTERFACE_NETWORK, logout);
    ShowFrontEndCamera();
}

void SlashCommandSay(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    SendChat(kChannelSay, TextAfterTrigger(line));
}

void SlashCommandWhisper(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 3))
    {
        return;
    }
    const std::u16string& recipient = words[1];
    GameMsgWrapper<GetGMLevel> level(issuer);
    SendToObject(level);
    GameMsgWrapper<GetName> name(issuer);
    SendToObject(name);
    // An issuer with level 0 cannot whisper to their own name, in whatever case it is typed, and
    // gets no message about it. Higher levels can.
    if (level.msg.ucGMLevel == 0 && EqualsIgnoringCaseW(name.msg.name, recipient))
    {
        return;
    }
    // The text is cut from the original line to keep its inner blanks. For "/w Bob  hi" the start
    // is 2 + 1 + 3 = 6, and skipping the blanks moves it to 8, where "hi" begins.
    size_t start = words[0].size() + 1 + recipient.size();
    while (start < line.size() && line[start] == u' ')
    {
        ++start;
    }
    // The bound matters because substr throws when the start lies past the end of the line.
    SendChat(NetworkSendChatMsg::kChannelWhisper, line.substr(std::min(start, line.size())), recipient);
}

void SlashCommandTeamChannel(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    GameMsgWrapper<TeamGetSizeMsg> team(issuer);
    SendToObject(team);
    // Refused here with a translated message, so a line for a team that does not exist never
    // reaches the network. The guild channel does the same with its membership flag.
    if (team.msg.size == 0)
    {
        PrintTranslatedChatText(u"MSG_TEAM_NOT_IN_A_TEAM", kSlashChannelHelpers);
        return;
    }
    SendChat(kChannelTeam, TextAfterTrigger(line));
}

void SlashCommandGuildChannel(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    GameMsgWrapper<GetCharIsInGuild> guild(issuer);
    SendToObject(guild);
    if (!guild.msg.bInGuild)
    {
        PrintTranslatedChatText(u"MSG_GUILD_NOT_IN_GUILD", kSlashChannelHelpers);
        return;
    }
    SendChat(kChannelGuild, TextAfterTrigger(line));
}

void SlashCommandLocation(KYNOBJID, const std::u16string&)
{
    // Reports the place of the controlled object, which need not be the issuer.
    GameMsgWrapper<GetPosition> position(getControlledObject());
    SendToObject(position);
    // The locale's text is a printf format: only its float conversions take the coordinates, and any other
    // conversion is printed as written rather than reading a value that is not there.
    const std::u16string format = GetKYNTranslator().Translate(u"SHCM_LOCATION");
    const NiPoint3& at = position.msg.pos;
    PrintChatText(KynFillPlaceholders(
        format, {static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(at.z)},
        kLocationLength));
}

// "l" sends type 0 with value 0, "j 7" type 0 with value 7 and "r 7" type 1 with value 7. A
// missing number after "j" or "r" is reported, while an unknown action is ignored without a
// message.
void SlashCommandMatch(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (words.size() < 2)
    {
        // Nothing to do without an action.
        return;
    }
    const std::u16string& action = words[1];
    GameMsgWrapper<MatchRequest> request(issuer);
    if (action == u"l")
    {
        request.msg.type = 0;
        request.msg.value = 0;
    }
    else if (action == u"j" || action == u"r")
    {
        if (words.size() < 3)
        {
            SlashCommandInvalidParametersClient(issuer, words[0]);
            return;
        }
        request.msg.type = action == u"j" ? 0 : 1;
        request.msg.value = SlashCommandReadInt(words[2]);
    }
    else
    {
        return;
    }
    SendToObject(request);
}

void SlashCommandLogChat(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (words.size() != 2)
    {
        // The line may have no words at all, so words[0] is read only after that check.
        SlashCommandInvalidParametersClient(issuer, words.empty() ? std::u16string() : words[0]);
        return;
    }
    GameMsgWrapper<LogChat> log(getControlledObject());
    log.msg.string = words[1];
    SendToObject(log);
}

void SlashCommandDevEmote(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    funcPlayEmote(SlashCommandReadInt(words[1]));
}

// Each argument names a macro file, and one that does not open does not stop the others.
void SlashCommandRunMacro(KYNOBJID issuer, const std::u16string& line)
{
    for (const std::u16string& name : SlashCommandArguments(line))
    {
        if (!QueueMacroFile(issuer, name))
        {
            PrintChatText(u"Error opening macro file:", kSlashChannelCommands);
            continue;
        }
        // Replaying after each file runs its lines before the next file is queued, up to the first
        // pause; from there the following files line up behind the remainder. When this command
        // itself comes from a replay, the call returns at once and the running replay takes the
        // lines.
        CSlashCommandSystem::Instance().ProcessSlashCommandSystemQueue();
    }
}
