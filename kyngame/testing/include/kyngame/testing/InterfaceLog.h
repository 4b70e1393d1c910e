#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Every message that reached a recording interface, sent or posted, in the order in which they came, so that
// a case can assert on the order across interfaces.
class InterfaceLog
{
public:
    struct Entry
    {
        int32_t interfaceID = -1;
        uint32_t msgID = 0;
        bool posted = false;
        float priority = 0.0f;
    };

    void Add(int32_t interfaceID, uint32_t msgID, bool posted, float priority)
    {
        entries.push_back({interfaceID, msgID, posted, priority});
    }

    // One readable line per entry: "15 send 10009", "15 post 10012 at 0.65".
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        lines.reserve(entries.size());
        for (const Entry& entry : entries)
        {
            lines.push_back(Line(entry));
        }
        return lines;
    }

    static std::string Line(const Entry& entry)
    {
        std::string line = std::to_string(entry.interfaceID) + (entry.posted ? " post " : " send ") +
                           std::to_string(entry.msgID);
        if (entry.posted)
        {
            // Two decimals tell the fixed priorities apart (1.0, 0.65, 0.35, 0.2, 0.01).
            char priority[32];
            std::snprintf(priority, sizeof(priority), " at %.2f", static_cast<double>(entry.priority));
            line += priority;
        }
        return line;
    }

    void Clear() { entries.clear(); }

    std::vector<Entry> entries;
};
