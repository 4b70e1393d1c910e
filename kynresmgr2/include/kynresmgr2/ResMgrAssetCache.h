#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <cstdint>
#include <map>
#include <string>

// The loaded assets the resource manager keeps for reuse, keyed by normalised file name, each with the time
// of its last use; main thread only.
class ResMgrAssetCache
{
public:
    // Lower case, "/" separators.
    static std::string MakeKey(const std::string& fileName);

    void Add(const std::string& fileName, NiRefObject* asset, uint32_t nowMs);
    // Null when absent; a hit stamps the entry's use time.
    NiRefObject* Find(const std::string& fileName, uint32_t nowMs);
    bool Flush(const std::string& fileName);
    // Logs one line per entry, then releases all of them with force, else those nothing else holds.
    size_t DumpAll(bool force);
    size_t GetCount() const { return m_entries.size(); }

private:
    struct Entry
    {
        NiPointer<NiRefObject> asset;
        uint32_t lastUseMs = 0;
    };
    std::map<std::string, Entry> m_entries;
};
