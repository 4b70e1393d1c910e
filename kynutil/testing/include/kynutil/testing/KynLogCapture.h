#pragma once

#include "kynutil/KynLogger.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Every level-tagged line of the process's logger from the first use on, for tests that check what was
// logged.
class KynLogCapture : public KynLogger::Reporter
{
public:
    // The one capture of the test program; the logger owns it, so it stays registered to the end.
    static KynLogCapture& Get()
    {
        static KynLogCapture* capture = []
        {
            auto owned = std::make_unique<KynLogCapture>();
            KynLogCapture* raw = owned.get();
            GetKynLogger().AddReporter(std::move(owned));
            return raw;
        }();
        return *capture;
    }
    KynLogCapture() : Reporter(0) {}
    bool Log(const char16_t* text, int32_t level) override
    {
        lines.emplace_back(level, text);
        return true;
    }
    // Whether a line of the level contains the part.
    bool Contains(const std::u16string& part, int32_t level) const
    {
        for (const auto& line : lines)
        {
            if (line.first == level && line.second.find(part) != std::u16string::npos)
            {
                return true;
            }
        }
        return false;
    }
    void Clear() { lines.clear(); }

    std::vector<std::pair<int32_t, std::u16string>> lines;
};
