/*
 * Holds the developer commands for timing game messages, sending bursts of them, reporting on
 * objects, following scripts and reloading translations. Handlers split the line into words, fall
 * back to defaults for optional ones and report through chat text. The timing command does most of
 * the work: it finds a message creator by name in the command system, builds one message and sends
 * it repeatedly by two routes, with a result printed after each. The script command changes the
 * server and the local script system together.
 */
#include "kyngame/CSlashCommandSystem.h"
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "client/KYNTranslator.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "kyngame/KYNGameObject.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynscript/KYNScriptSystem.h"
#include "kynutil/KynStringConvert.h"

#include "gamemessages/GetGameObjectPointer.h"
#include "gamemessages/PlayEmote.h"
#include "gamemessages/RequestDisplayObjectInfo.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{
constexpr size_t kResultLineLength = 1023;
constexpr const char16_t* kResultLine =
    u"\n%i %s messages sent, using '%s', total time %s milliseconds\nAverage milliseconds per message: %f";
constexpr int32_t kDefaultBlastCount = 50;

// The count must not be 0, since the average divides by it; the timing command refuses such a
// count before it gets here. 1000 messages in 250 milliseconds print an average of 0.25.
void PrintRun(uint32_t count, const std::u16string& name, const char16_t* path, uint32_t ms)
{
    const float average = static_cast<float>(ms) / static_cast<float>(count);
    const std::u16string total = StringToWString(std::to_string(ms));
    PrintChatText(SlashCommandFormat(kResultLineLength, kResultLine, static_cast<int>(count), name.c_str(),
                                     path, total.c_str(), static_cast<double>(average)));
}

// Reads an optional object ID. A missing word and a typed 0 both mean the player who issued the
// command.
KYNOBJID TargetOr(const std::vector<std::u16string>& words, size_t at, KYNOBJID issuer)
{
    const int64_t typed = words.size() > at ? SlashCommandReadInt64(words[at]) : 0;
    return typed != 0 ? static_cast<KYNOBJID>(typed) : issuer;
}
} // namespace

// Takes a count, a message name and an optional target ID. The first run goes through the slash
// command send helper, the second calls the object directly, so the two averages show what the
// extra routing costs.
void SlashCommandTestMessagePerf(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 3))
    {
        return;
    }
    // The average divides by the count: none, or a negative one, is no run.
    const int64_t typed = SlashCommandReadInt64(words[1]);
    if (typed <= 0)
    {
        SlashCommandInvalidParametersClient(issuer, words[0]);
        return;
    }
    // Clamps before narrowing. A typed 5000000000 becomes 4294967295, where a bare cast would wrap
    // it to 705032704.
    const uint32_t count = static_cast<uint32_t>(std::min<int64_t>(typed, UINT32_MAX));
    const KYNOBJID target = TargetOr(words, 3, issuer);
    CSlashCommandSystem& system = CSlashCommandSystem::Instance();
    const GameMessageCreatorBase* creator = system.FindGameMessage(WStringToString(words[2]));
    if (creator == nullptr)
    {
        PrintChatText(
            u"\nGame message not found. Was either misspelled, doesn't exist, or is compiled only for "
            u"server. Also, game messages are case sensitive.");
        return;
    }
    PrintChatText(u"\nTest running, this make take a few seconds...");
    std::unique_ptr<HighResTimer> timer = system.MakeTimer();
    if (timer == nullptr)
    {
        PrintChatText(u"\nFailed to create timer, test aborted.");
        return;
    }
    // Built once, outside the timed part, and reused by both loops, so creation does not count
    // towards either result. It must stay alive until the second loop ends.
    std::unique_ptr<GameMsgWrapperBase> wrapper = creator->Create(target);
    timer->Start();
    for (uint32_t i = 0; i < count; ++i)
    {
        SendSlashCommandMessage(*wrapper);
    }
    timer->Stop();
    PrintRun(count, words[2], u"KYNSENDMESSAGE", timer->GetElapsedMs());

    // The target answers this query by filling in its own pointer. If it stays null the first
    // result has already been printed and only the second run is dropped.
    GameMsgWrapper<GetGameObjectPointer> pointer(target);
    SendToObject(pointer);
    if (pointer.msg.pGameObj == nullptr)
    {
        PrintChatText(u"Failed to obtain Game Object pointer. Second test aborted.");
        return;
    }
    // Clears the first run's time so that the second result covers its own loop only.
    timer->Reset();
    timer->Start();
    for (uint32_t i = 0; i < count; ++i)
    {
        pointer.msg.pGameObj->iSendMessage(wrapper->GetGameMessage());
    }
    timer->Stop();
    PrintRun(count, words[2], u"iSendMessage", timer->GetElapsedMs());
}

// Both arguments are optional: type 0 and 50 repeats are the defaults. A count of 0 or less sends
// nothing, and a type other than 0 or 1 runs the loop without sending.
void SlashCommandPacketBlaster(KYNOBJID, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    const int32_t type = words.size() > 1 ? SlashCommandReadInt(words[1]) : 0;
    const int32_t count = words.size() > 2 ? SlashCommandReadInt(words[2]) : kDefaultBlastCount;
    const KYNOBJID character = getLocalCharacter();
    for (int32_t i = 0; i < count; ++i)
    {
        if (type == 0)
        {
            GameMsgWrapper<PlayEmote> emote(character);
            SendToObject(emote);
        }
        else if (type == 1)
        {
            SendWorldPacket(MSG_WORLD_CLIENT_PACKET_BLASTER_TEST);
        }
    }
}

void SlashCommandGetObjectReport(KYNOBJID issuer, const std::u16string& line)
{
    GameMsgWrapper<RequestDisplayObjectInfo> report(TargetOr(SlashCommandWords(line), 1, issuer));
    report.msg.skipServerInfoRequest = false;
    SendToObject(report);
}

void SlashCommandDebugScripts(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    const bool on = words.size() < 2 || words[1] == u"on";
    // The test on words[1] is in range because on can be false only when a second word exists; a
    // bare command counts as "on".
    if (!on && words[1] != u"off")
    {
        SlashCommandInvalidParametersClient(issuer, u"debugString");
        PrintChatText(u"valid options are: on, off");
        return;
    }
    // The packet carries one byte, 1 for on and 0 for off. The server is told even when there is
    // no local script system to switch.
    SendWorldPacket(MSG_WORLD_CLIENT_SLASH_DEBUG_SCRIPTS, {static_cast<uint8_t>(on ? 1 : 0)});
    PrintChatText(on ? u"Registering to debug scripts" : u"No longer debugging scripts");
    if (KYNScriptSystem* scripts = KYNScriptSystem::GetInstance(&CSlashCommandSystem::Instance().Table()))
    {
        scripts->SetDebugScripts(on);
    }
}

void SlashCommandTestLanguage(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    PrintChatText(GetKYNTranslator().Translate(words[1].c_str()));
}

// Both "/game/res" and "/game" give "/game/locale/locale.xml". The folder must come without a
// trailing separator, because the filename of "res/" is empty and would not match.
std::filesystem::path LocaleFileFor(const std::filesystem::path& workingFolder)
{
    // The client works in its "res" folder; the locale folder stands beside it.
    const std::filesystem::path base =
        workingFolder.filename() == "res" ? workingFolder.parent_path() : workingFolder;
    return base / "locale" / "locale.xml";
}

void SlashCommandReloadLangXml(KYNOBJID, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    KYNTranslator& translator = GetKYNTranslator();
    // Without an argument the current locale is loaded again, which picks up edits to the file
    // without changing language.
    std::u16string locale = words.size() > 1 ? words[1] : translator.GetLocaleName();
    if (locale.empty())
    {
        locale = u"(none)";
    }
    // With an error code the call reports failure instead of throwing, and the command then ends
    // with the loaded translations untouched.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error)
    {
        return;
    }
    translator.LoadLocaleFile(UTF8ToWString(LocaleFileFor(folder).string()).c_str(), locale.c_str());
}
