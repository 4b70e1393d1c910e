// How slash commands send their messages, print their chat lines and refuse what they cannot run.
#include "kyngame/SlashCommandHelpers.h"

#include "kyngame/CSlashCommandSystem.h"

#include "client/KYNTranslator.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/KYNLevel.h"
#include "kynui/UIChatLine.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynTextHelpers.h"

#include "gamemessages/ParseChatMessage.h"

#include <cstdarg>

namespace
{
// Length limit handed to KynFillPlaceholders for the line that reports an unknown command.
constexpr size_t kInvalidCommandLength = 99;
} // namespace

bool SendSlashCommandMessage(BaseMessage& wrapper)
{
    return SendToInterface(KYN_INTERFACE_GAMEOBJ, wrapper);
}

// The message stays the caller's: only its address is passed on, so a handler can read the answer
// out of the same object once the call returns, as the scene commands do with their scene list.
bool SendToInterface(int32_t interfaceID, BaseMessage& message)
{
    return CSlashCommandSystem::Instance().Table().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

// Takes ownership, unlike SendToInterface: the pointer is moved onward, so whatever the caller
// still needs from the message must be read before posting.
void PostToInterface(int32_t interfaceID, float priority, std::unique_ptr<BaseMessage> message)
{
    CSlashCommandSystem::Instance().Table().PostInterfaceMessage(interfaceID, priority, std::move(message),
                                                                 KYN_MSG_SITE);
}

void PrintChatText(const std::u16string& text, int32_t channel)
{
    UISendMessage chat("SendChat");
    FillChatLine(chat, text, channel);
    SendToInterface(KYN_INTERFACE_UI, chat);
}

void PrintTranslatedChatText(const char16_t* key, int32_t channel)
{
    PrintChatText(GetKYNTranslator().Translate(key), channel);
}

// Adds the slash itself, so the trigger comes without one: "testmap" prints "Don't use /testmap in
// Quillmark."
void PrintQMSlashCommandError(const std::u16string& trigger)
{
    PrintChatText(u"Don't use /" + trigger + u" in Quillmark.");
}

void SlashCommandInvalidParametersClient(KYNOBJID issuer, const std::u16string& word)
{
    PrintChatText(u"Invalid parameters");
    // The server answers the help request; locally "help" is no command.
    GameMsgWrapper<ParseChatMessage> help(issuer);
    help.msg.wsString = u"/help " + word;
    help.msg.iClientState = 0;
    SendToObject(help);
}

// The count includes the command word, so 2 asks for one argument. On false the player has already
// been told, and the caller must return before it indexes the words.
bool RequireWords(KYNOBJID issuer, const std::vector<std::u16string>& words, size_t count)
{
    if (words.size() >= count)
    {
        return true;
    }
    SlashCommandInvalidParametersClient(issuer, words.empty() ? std::u16string() : words[0]);
    return false;
}

bool RequireArguments(KYNOBJID issuer, const std::vector<std::u16string>& words, size_t min, size_t max)
{
    // The command word is no argument, and the empty check keeps size() - 1 from wrapping to a
    // huge number. With min and max both 1, "/x 3 4" gives 2 arguments and is refused.
    const size_t arguments = words.empty() ? 0 : words.size() - 1;
    if (arguments >= min && arguments <= max)
    {
        return true;
    }
    SlashCommandInvalidParametersClient(issuer, words.empty() ? std::u16string() : words[0]);
    return false;
}

// Quotes only the first word back; a line without words prints nothing.
void SlashCommandInvalidCommandClient(KYNOBJID, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (words.empty())
    {
        return;
    }
    PrintChatText(KynFillPlaceholders(u"Invalid command: %s. Type /help for list of valid commands.",
                                      {words[0]}, kInvalidCommandLength));
}

std::u16string SlashCommandFormat(size_t maxUnits, const char16_t* format, ...)
{
    // One unit more than the formatter is given leaves room for the terminator: with maxUnits 4,
    // "hello" comes back as "hell".
    std::vector<char16_t> buffer(maxUnits + 1, u'\0');
    va_list args;
    va_start(args, format);
    KynSnprintfV(buffer.data(), maxUnits, format, args);
    va_end(args);
    // A longer text fills the buffer without its terminator; the last unit stays one.
    buffer[maxUnits] = u'\0';
    // Built from the pointer, not from the whole buffer, so the string ends at the first zero and
    // carries no padding.
    return std::u16string(buffer.data());
}

// True means the refusal is already printed, so the caller has only to return.
bool RefusedInEditor(const std::u16string& word)
{
    if (!KYNLevel::IsQMActive())
    {
        return false;
    }
    PrintQMSlashCommandError(word);
    return true;
}
