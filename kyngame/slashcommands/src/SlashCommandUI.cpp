/*
 * Handles the commands that act on the interface, the chat box and the command system itself. Most
 * check their word count first, then send a filled message to the UI interface or call the
 * CSlashCommandSystem singleton. Sent messages are used where a reply is read back in the same
 * call, as with the Flash function's result, while the UI reload is posted with a priority.
 */
#include "kyngame/CSlashCommandSystem.h"
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIMsg14025.h"
#include "kynui/UIMsg14097.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UISendMessage.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <memory>

namespace
{
constexpr float kReloadUIPriority = 1.0f;
// Limits the whole chat line, prefix included, not just the result text.
constexpr size_t kFlashResultLength = 127;

} // namespace

void SlashCommandReloadUI(KYNOBJID, const std::u16string&)
{
    // The message is heap-allocated and its ownership handed over, since a posted message must not
    // depend on this function's stack.
    CSlashCommandSystem::Instance().Table().PostInterfaceMessage(
        KYN_INTERFACE_UI, kReloadUIPriority, std::make_unique<UIMsg14097>(), KYN_MSG_SITE);
}

void SlashCommandClearChat(KYNOBJID, const std::u16string&)
{
    UISendMessage clear;
    clear.name.SetString("ClearChatbox");
    SendToInterface(KYN_INTERFACE_UI, clear);
}

void SlashCommandPrintText(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    // Only the second word is printed; later words are ignored.
    if (RequireWords(issuer, words, 2))
    {
        PrintChatText(words[1], kSlashChannelCommands);
    }
}

void SlashCommandQueueUIScene(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    UIQueueSceneLoadMsg load;
    // The scene name is narrow: each unit keeps its low byte.
    load.sceneName = WStringToString(words[1]);
    SendToInterface(KYN_INTERFACE_UI, load);
}

void SlashCommandInvokeFlash(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    // The command, the scene and the function name are required. Words from the fourth on become
    // the arguments, so their range may be empty but always starts within the vector.
    if (!RequireWords(issuer, words, 3))
    {
        return;
    }
    GFxValue result;
    UIMsg14025 call;
    call.target = words[1];
    call.functionName = words[2];
    call.arguments.assign(words.begin() + 3, words.end());
    // Points at the local above, which is read as soon as the send returns. It starts out
    // undefined, so a type that is still undefined afterwards means nothing was written.
    call.result = &result;
    SendToInterface(KYN_INTERFACE_UI, call);
    if (result.GetType() == GFxValue::VT_Undefined)
    {
        // No running scene of that name answered.
        return;
    }
    std::u16string shown = u"Result of AS function \"" + words[2] + u"\": ";
    // Only a wide string is appended. A result of another type, such as a number, shows the prefix
    // alone.
    if (result.GetType() == GFxValue::VT_StringW && result.GetStringW() != nullptr)
    {
        shown += result.GetStringW();
    }
    // The prefix takes 26 units plus the function name, so a 10-unit name leaves 91 units for the
    // result.
    if (shown.size() > kFlashResultLength)
    {
        shown.resize(kFlashResultLength);
    }
    PrintChatText(shown);
}

void SlashCommandToggleUIScenes(KYNOBJID, const std::u16string&) {}

void SlashCommandPause(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (RequireWords(issuer, words, 2))
    {
        // Read as a decimal number, so fractions such as "1.5" work; a word without a number gives
        // 0.
        CSlashCommandSystem::Instance().PauseSlashCommandSystem(SlashCommandReadNumber(words[1]));
    }
}

void SlashCommandToggleEcho(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (RequireWords(issuer, words, 2))
    {
        // Only the exact word "on" turns the echo on. Any other word, "ON" included, turns it off.
        CSlashCommandSystem::Instance().SetEchoToChat(words[1] == u"on");
    }
}

void SlashCommandUnbuilt(KYNOBJID, const std::u16string& line)
{
    CSlashCommandSystem& system = CSlashCommandSystem::Instance();
    const std::u16string trigger = CSlashCommandSystem::TriggerOf(line);
    // FirstReport decides whether this command is logged; when it says no, the line is dropped
    // silently.
    if (system.FirstReport(system.FindCommand(trigger)))
    {
        GetKynLogger().LogF(2, u"The slash command \"%s\" is not part of this client; ignored",
                            trigger.c_str());
    }
}
