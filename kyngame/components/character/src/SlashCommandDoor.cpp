/*
 * Passes chat lines to one process-wide handler installed at run time; while none is installed, or
 * an empty one is, a line is logged, dropped and answered with false.
 */
#include "kyngame/components/character/SlashCommandDoor.h"

#include "kynutil/KynLogger.h"

namespace
{
SlashCommandDoor::Submit& Installed()
{
    static SlashCommandDoor::Submit submit;
    return submit;
}
} // namespace

void SlashCommandDoor::Install(Submit submit)
{
    Installed() = std::move(submit);
}

bool SlashCommandDoor::SubmitChatLine(const SlashChatLine& line)
{
    if (!Installed())
    {
        GetKynLogger().LogF(2, u"No slash command system to take the chat line \"%s\"; dropped",
                            line.text.c_str());
        return false;
    }
    Installed()(line);
    return true;
}
