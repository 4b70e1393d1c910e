#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The optional named-entry block of a scene file's object record: the client does not interpret it, so it is
// kept as read and written back as it came, so that saving a scene again keeps it.
struct ResMgrNamedEntryBlock
{
    struct Entry
    {
        std::array<uint8_t, 64> name{};
        uint32_t value = 0;
        uint8_t flag = 0;
        std::array<uint8_t, 16> data{};
        bool operator==(const Entry&) const = default;
    };
    std::array<uint8_t, 64> name{};
    // At most SceneLoader::kMaxNamedEntries.
    std::vector<Entry> entries;
    bool operator==(const ResMgrNamedEntryBlock&) const = default;
};
