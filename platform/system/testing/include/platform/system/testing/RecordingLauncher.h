#pragma once

#include "platform/system/SystemDesktop.h"

#include <string>
#include <vector>

// Stands in for the desktop's launcher while it lives: each program the opener would start is written down
// with its arguments, as one line ({program, arguments...}), and nothing is started.
class RecordingLauncher
{
public:
    RecordingLauncher()
    {
        SystemDesktop::SetLauncher(
            [this](const std::string& program, const std::vector<std::string>& arguments)
            {
                std::vector<std::string> line{program};
                line.insert(line.end(), arguments.begin(), arguments.end());
                started.push_back(line);
                return true;
            });
    }
    ~RecordingLauncher() { SystemDesktop::SetLauncher({}); }
    RecordingLauncher(const RecordingLauncher&) = delete;
    RecordingLauncher& operator=(const RecordingLauncher&) = delete;

    std::vector<std::vector<std::string>> started;
};
