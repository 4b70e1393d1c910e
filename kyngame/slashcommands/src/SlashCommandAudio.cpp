/*
 * Carries out the audio commands by turning each into messages, mostly for the sound interface.
 * Commands that take arguments split the line into words and check their number before anything is
 * sent. The debug page commands go through the showdebug command instead and remember between
 * calls whether they last switched their page on.
 */
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "kynaudio/CKVAudioActivateMixerProgramMessage.h"
#include "kynaudio/CKVAudioDeactivateMixerProgramMessage.h"
#include "kynaudio/SoundMsg13000.h"
#include "kynaudio/SoundMsg13001.h"
#include "kynaudio/SoundMsg13002.h"
#include "kynaudio/SoundMsg13005.h"
#include "kynaudio/SoundMsg13006.h"
#include "kynaudio/SoundMsg13007.h"
#include "kynaudio/SoundMsg13008.h"
#include "kynaudio/SoundMsg13033.h"
#include "kynaudio/SoundMsg13034.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynrender/RenderMsg10068.h"
#include "kynutil/KynStringConvert.h"

#include "gamemessages/PlayKVAudioEmitter.h"

#include <string>
#include <vector>

namespace
{
// The sound event that proves the audio plays again after it was set up.
constexpr const char* kTestEventGUID = "{d84f5338-63b9-4168-99dc-ff7550e55521}";

// The trigger is word 0. Without an argument the result is empty, which is how the commands with
// an optional filter send no name.
std::string FirstArgument(const std::vector<std::u16string>& words)
{
    return words.size() > 1 ? WStringToString(words[1]) : std::string();
}

// For messages that need no field set; whatever is written back into the message is dropped.
template <typename Message> void SendToSound()
{
    Message message;
    SendToInterface(KYN_INTERFACE_SOUND, message);
}

// The statistics pages: each switch shows its page through showdebug and hides the pages again.
void ToggleStatsPage(bool& shown, KYNOBJID issuer, const char16_t* page)
{
    // For page "5" the first call passes "showdebug on 5" and the next "showdebug off". The flag
    // records what this switch last asked for, not what is on the screen, so changes made through
    // other commands do not reach it.
    SlashCommandShowDebug(issuer,
                          shown ? std::u16string(u"showdebug off") : u"showdebug on " + std::u16string(page));
    shown = !shown;
}
} // namespace

// Works as a switch. The sound interface fills in isSetUp; when it is true, SoundMsg13001 goes out
// and nothing else happens.
void SlashCommandKVAudio(KYNOBJID, const std::u16string&)
{
    SoundMsg13002 setUp;
    SendToInterface(KYN_INTERFACE_SOUND, setUp);
    if (setUp.isSetUp)
    {
        SendToSound<SoundMsg13001>();
        return;
    }
    // The start message has to go first, because the test event that follows is played on the
    // local character through the audio it sets up.
    SoundMsg13000 start;
    start.minimal = false;
    SendToInterface(KYN_INTERFACE_SOUND, start);
    GameMsgWrapper<PlayKVAudioEmitter> play(getLocalCharacter());
    play.msg.m_KVAudioEventGUID = kTestEventGUID;
    SendToObject(play);
}

void SlashCommandKVAudioToggleDebugLogging(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    // Takes no argument or one; with more, nothing is sent.
    if (!RequireArguments(issuer, words, 0, 1))
    {
        return;
    }
    SoundMsg13005 logging;
    logging.nameFilter = FirstArgument(words);
    SendToInterface(KYN_INTERFACE_SOUND, logging);
}

void SlashCommandKVAudioMusicToggleDebugLogging(KYNOBJID, const std::u16string&)
{
    SendToSound<SoundMsg13006>();
}

void SlashCommandKVAudioDump(KYNOBJID, const std::u16string&)
{
    SendToSound<SoundMsg13007>();
}

void SlashCommandKVAudioMusicDump(KYNOBJID, const std::u16string&)
{
    SendToSound<SoundMsg13008>();
}

void SlashCommandKVAudioDebug(KYNOBJID issuer, const std::u16string&)
{
    // Each debug command has a static of its own, so the pages switch independently. It lasts as
    // long as the process and is shared by all issuers.
    static bool shown = false;
    ToggleStatsPage(shown, issuer, u"5");
}

void SlashCommandKVAudioMusicDebug(KYNOBJID issuer, const std::u16string&)
{
    static bool shown = false;
    ToggleStatsPage(shown, issuer, u"15");
}

void SlashCommandKVAudioMixerDebug(KYNOBJID issuer, const std::u16string&)
{
    static bool shown = false;
    ToggleStatsPage(shown, issuer, u"18");
}

void SlashCommandKVAudioAmbientDebug(KYNOBJID issuer, const std::u16string&)
{
    static bool shown = false;
    ToggleStatsPage(shown, issuer, u"16");
}

// Unlike its neighbours this one talks to the render interface, with the same optional event
// filter.
void SlashCommandKVAudioGraphics(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireArguments(issuer, words, 0, 1))
    {
        return;
    }
    RenderMsg10068 graphics;
    graphics.eventFilter = FirstArgument(words);
    SendToInterface(KYN_INTERFACE_RENDER, graphics);
}

void SlashCommandMuteKVAudioMixerCategory(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    // Exactly one argument is required, so the category name below comes from a word that was
    // really typed.
    if (!RequireArguments(issuer, words, 1, 1))
    {
        return;
    }
    SoundMsg13033 mute;
    mute.categoryName = FirstArgument(words);
    SendToInterface(KYN_INTERFACE_SOUND, mute);
}

void SlashCommandUnmuteKVAudioMixerCategory(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireArguments(issuer, words, 1, 1))
    {
        return;
    }
    SoundMsg13034 unmute;
    unmute.categoryName = FirstArgument(words);
    SendToInterface(KYN_INTERFACE_SOUND, unmute);
}

void SlashCommandActivateKVAudioMixerProgram(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireArguments(issuer, words, 1, 1))
    {
        return;
    }
    CKVAudioActivateMixerProgramMessage activate;
    // The program is chosen by name here; the ID is set to 0 rather than left to the message's
    // default.
    activate.programID = 0;
    activate.programName = FirstArgument(words);
    SendToInterface(KYN_INTERFACE_SOUND, activate);
}

void SlashCommandDeactivateKVAudioMixerProgram(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireArguments(issuer, words, 1, 2))
    {
        return;
    }
    CKVAudioDeactivateMixerProgramMessage deactivate;
    deactivate.programID = 0;
    deactivate.programName = FirstArgument(words);
    // The size is tested first because the second argument is optional and words[2] may not exist.
    // Only a value that reads as 1 forces: "name 1" does, while "name 2" and "name" alone do not.
    deactivate.force = words.size() > 2 && SlashCommandReadInt(words[2]) == 1;
    SendToInterface(KYN_INTERFACE_SOUND, deactivate);
}
