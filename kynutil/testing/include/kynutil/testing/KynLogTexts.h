#pragma once

#include "kynutil/KynLogger.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The texts of every line of the process's logger from the first use on; tests read those after a mark.
class KynLogTexts : public KynLogger::Reporter
{
public:
    // The logger keeps the reporter to the end of the program, so the lines are kept as long.
    static std::vector<std::u16string>& Lines()
    {
        static std::vector<std::u16string>* lines = []
        {
            auto* kept = new std::vector<std::u16string>();
            GetKynLogger().AddReporter(std::make_unique<KynLogTexts>(kept));
            return kept;
        }();
        return *lines;
    }
    // Whether a line contains the part.
    static bool Contains(const std::u16string& part)
    {
        for (const std::u16string& line : Lines())
        {
            if (line.find(part) != std::u16string::npos)
            {
                return true;
            }
        }
        return false;
    }
    // Whether the very line was logged at or after the mark.
    static bool LoggedSince(size_t mark, const std::u16string& line)
    {
        const auto& lines = Lines();
        return std::find(lines.begin() + static_cast<std::ptrdiff_t>(mark), lines.end(), line) != lines.end();
    }
    explicit KynLogTexts(std::vector<std::u16string>* lines) : Reporter(0), mLines(lines) {}
    bool Log(const char16_t* text, int32_t) override
    {
        mLines->push_back(text);
        return true;
    }

private:
    std::vector<std::u16string>* mLines;
};
