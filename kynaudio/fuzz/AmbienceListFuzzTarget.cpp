// The media folder's list of zone and activity ambience projects: the input is the list file's text.
#include "kynaudio/KYNSoundInterface.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& name : KYNSoundInterface::ParseAmbienceProjectList(text))
    {
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        {
            __builtin_trap();
        }
    }
    return 0;
}
