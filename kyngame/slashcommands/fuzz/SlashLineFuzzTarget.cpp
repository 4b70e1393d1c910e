// A typed chat line, or a macro file's text, through the whole command table on a system whose neighbours are
// absent: the first byte chooses the road (even: a typed line, odd: a macro's lines, then their replay), the
// second is the user's level, the rest is UTF-8 text.
#include "kyngame/CSlashCommandSystem.h"
#include "kyngame/SlashCommandHandlers.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynStringConvert.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096)
    {
        return 0;
    }
    static KYNInterfaceTable table;
    static CSlashCommandSystem system(&table);
    static CSlashCommandSystem::InstanceScope scope(system);
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    if ((data[0] & 1) == 0)
    {
        system.HandleChatLine(UTF8ToWString(text), data[1], 1, 0);
    }
    else
    {
        std::istringstream macro(text);
        QueueMacroLines(macro, 1);
        system.ProcessSlashCommandSystemQueue();
    }
    // Without a timer manager a pause never ends: resume, and let what waited go to nobody.
    system.PauseSlashCommandSystem(0.0f);
    system.ProcessSlashCommandSystemQueue();
    system.SetEchoToChat(false);
    return 0;
}
