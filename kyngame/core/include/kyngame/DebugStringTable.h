#pragma once

#include <map>
#include <string>

// The process-wide switches and paths that the developer commands leave for the frame code ("perfDumpSS",
// "noanim", ...): one ordered map from wide key to wide value, empty at start and kept until the process
// ends. Main thread only, like the commands and the frame that share it.
class DebugStringTable
{
public:
    using Map = std::map<std::u16string, std::u16string>;

    static Map& Get();
};
