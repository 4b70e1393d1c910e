/*
 * Hands chat lines to a process-wide handler of its own, replaced by each Install; IsInstalled
 * lets a caller ask beforehand, since a line submitted without a handler is logged, dropped and
 * answered with false.
 */
#include "kyngame/components/character/SlashCommandEntry.h"

#include "kynutil/KynLogger.h"

namespace
{
SlashCommandEntry::Submit& Installed()
{
    static SlashCommandEntry::Submit submit;
    return submit;
}
} // namespace

void SlashCommandEntry::Install(Submit submit)
{
    Installed() = std::move(submit);
}

bool SlashCommandEntry::IsInstalled()
{
    return static_cast<bool>(Installed());
}

bool SlashCommandEntry::SubmitChatLine(const SlashChatLine& line)
{
    if (!Installed())
    {
        GetKynLogger().LogF(2, u"No slash command system to take the chat line \"%s\"; dropped", line.text.c_str());
        return false;
    }
    Installed()(line);
    return true;
}
