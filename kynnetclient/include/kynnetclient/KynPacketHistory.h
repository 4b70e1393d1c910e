#pragma once

#include <cstdint>
#include <deque>
#include <string>

// The latest packets sent or received, oldest first, for the debug display.
class KynPacketHistory
{
public:
    struct Entry
    {
        uint32_t connectionType = 0;
        uint32_t packetID = 0;
        std::u16string packetName;
    };
    static constexpr size_t kMaxEntries = 256;

    // The oldest entry goes once the history is full.
    void Add(uint32_t connectionType, uint32_t packetID, const char16_t* packetName);
    void Clear() { mEntries.clear(); }
    const std::deque<Entry>& GetEntries() const { return mEntries; }

private:
    std::deque<Entry> mEntries;
};
