/*
 * Formats each message as it arrives and stores it with its type in arrival order, so that a test
 * can search the texts afterwards.
 */
#pragma once

#include "platform/movie/GFxLoader.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// A log state that keeps every kit message with its type.
class RecordingLog : public GFxLog
{
public:
    void LogMessageVarg(int32_t type, const char* format, va_list args) override
    {
        // Longer messages are cut to 4095 characters, and a search misses the rest.
        char text[4096];
        std::vsnprintf(text, sizeof(text), format, args);
        lines.emplace_back(type, text);
    }
    bool Contains(const std::string& part) const
    {
        for (const auto& line : lines)
        {
            if (line.second.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
    std::vector<std::pair<int32_t, std::string>> lines;
};
