// A typed chat line, or a macro file's text, through the whole command table on a system whose neighbours are
// absent: the first byte chooses the road (even: a typed line, odd: a macro's lines, then their replay), the
// second is the user's level, the rest is UTF-8 text.
#include "kyngame/CSlashCommandSystem.h"
#include "kyngame/SlashCommandHandlers.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynStringConvert.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace
{
std::string LowerAZ(std::string text)
{
    for (char& c : text)
    {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096)
    {
        return 0;
    }
    static KYNInterfaceTable table;
    static CSlashCommandSystem system(&table);
    static CSlashCommandSystem::InstanceScope scope(system);
    // The performance dumps write below the working folder: a folder of the run's own.
    static const bool inOwnFolder = []
    {
        static char folder[] = "/tmp/kyn-slash-fuzz-XXXXXX";
        if (mkdtemp(folder) == nullptr || chdir(folder) != 0)
        {
            return false;
        }
        std::atexit(
            []
            {
                std::error_code error;
                std::filesystem::remove_all(folder, error);
            });
        return true;
    }();
    (void)inOwnFolder;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    // The commands that repeat their work a typed number of times would only measure that number.
    for (const char* repeating : {"testmsgperf", "packetblaster"})
    {
        if (LowerAZ(text).find(repeating) != std::string::npos)
        {
            return 0;
        }
    }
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
