#include "platform/system/SystemFolders.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A user-dirs.dirs text of any bytes: the desktop folder read from it is the home folder's or absolute.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string folder = SystemFolders::ReadDesktopFolder(text, "/home/fuzz");
    if (!folder.empty() && folder[0] != '/')
    {
        __builtin_trap();
    }
    return 0;
}
