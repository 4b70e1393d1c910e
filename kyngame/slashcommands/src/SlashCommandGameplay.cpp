#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "client/KYNTranslator.h"
#include "kyninput/InputMsg6034.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynrender/MotionEffectSlam.h"
#include "kynscript/ScriptMsg12003.h"

#include "gamemessages/BuyFromVendor.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetPVPStatus.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/ReportInven.h"
#include "gamemessages/SellToVendor.h"

#include <vector>

namespace
{
// The game-master level whose test faults the crash handler reports.
constexpr uint8_t kPumpkinLevel = 9;

struct GMRights
{
    bool isGM = false;
    uint8_t level = 0;
};

GMRights AskGMLevel(KYNOBJID issuer)
{
    GameMsgWrapper<GetGMLevel> level(issuer);
    SendToObject(level);
    return {level.msg.bIsGM, level.msg.ucGMLevel};
}

// The vendor the issuer interacts with takes the item; with no interaction the message goes to the empty id.
template <typename Message> void SendToVendor(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    GameMsgWrapper<GetPlayerInteraction> interaction(issuer);
    SendToObject(interaction);
    GameMsgWrapper<Message> trade(interaction.msg.interaction);
    trade.msg.item = static_cast<KYNOBJID>(SlashCommandReadInt64(words[1]));
    SendToObject(trade);
}

// The test faults, each of its own kind and each an unhandled fault that the crash handler reports. They
// are the handler's input: the undefined-behaviour sanitizer must let them reach the processor.
__attribute__((noinline, no_sanitize("undefined"))) void RaiseInvalidWrite()
{
    // Through a volatile pointer, so the compiler cannot see the null and drop the store.
    volatile int* volatile target = nullptr;
    *target = 1;
}

[[gnu::noinline]] void RaiseExhaustedMemory()
{
    volatile size_t huge = size_t(1) << 46;
    // Kept where the compiler must assume it is read, or the allocation could be left out.
    static char* volatile memory;
    memory = new char[huge];
    memory[0] = 1;
}

// Out of the container's range; noexcept, so that the exception ends the process wherever it is called.
[[gnu::noinline]] void RaiseInvalidContainerAccess() noexcept
{
    std::vector<int> empty;
    volatile size_t index = 1;
    empty.at(index) = 1;
}
} // namespace

void SlashCommandBuyItem(KYNOBJID issuer, const std::u16string& line)
{
    SendToVendor<BuyFromVendor>(issuer, line);
}

void SlashCommandSellItem(KYNOBJID issuer, const std::u16string& line)
{
    SendToVendor<SellToVendor>(issuer, line);
}

void SlashCommandRunScript(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2) || words.size() > 2)
    {
        return;
    }
    if (AskGMLevel(issuer).level == 0)
    {
        return;
    }
    ScriptMsg12003 run;
    run.fileName = u"scripts/" + words[1] + u".lua";
    SendToInterface(KYN_INTERFACE_SCRIPT, run);
}

void SlashCommandReportInventory(KYNOBJID issuer, const std::u16string&)
{
    GameMsgWrapper<ReportInven> report(issuer);
    SendToObject(report);
}

void SlashCommandDeleteInventory(KYNOBJID, const std::u16string&) {}

void SlashCommandTogglePVP(KYNOBJID issuer, const std::u16string&)
{
    if (AskGMLevel(issuer).level == 0)
    {
        return;
    }
    // The line itself reaches the server, which switches the flag: the text names the state to come.
    GameMsgWrapper<GetPVPStatus> status(issuer);
    SendToObject(status);
    PrintChatText(status.msg.bOn ? u"PVP is now off!" : u"PVP is now on!");
}

void SlashCommandToggleEnemyCursor(KYNOBJID, const std::u16string&)
{
    InputMsg6034 toggle;
    SendToInterface(KYN_INTERFACE_INPUT, toggle);
}

void SlashCommandSetSlam(KYNOBJID, const std::u16string& line)
{
    const std::vector<std::u16string> arguments = SlashCommandArguments(line);
    if (arguments.size() != 2)
    {
        PrintChatText(GetKYNTranslator().Translate(u"Parameters: initial_velocity velocity_add"));
        return;
    }
    MotionEffectSlam::SetSlamParams(static_cast<float>(SlashCommandReadInt(arguments[0])),
                                    static_cast<float>(SlashCommandReadInt(arguments[1])));
    PrintChatText(GetKYNTranslator().Translate(u"Params set"));
}

void SlashCommandPumpkin(KYNOBJID issuer, const std::u16string& line)
{
    const GMRights rights = AskGMLevel(issuer);
    if (!rights.isGM || rights.level < kPumpkinLevel)
    {
        SlashCommandInvalidCommandClient(issuer, line);
        return;
    }
    const std::vector<std::u16string> arguments = SlashCommandArguments(line);
    const int32_t kind = arguments.empty() ? 0 : SlashCommandReadInt(arguments[0]);
    if (arguments.empty())
    {
        RaiseInvalidWrite();
    }
    else if (kind == 1)
    {
        RaiseExhaustedMemory();
    }
    else if (kind == 2)
    {
        RaiseInvalidContainerAccess();
    }
}
