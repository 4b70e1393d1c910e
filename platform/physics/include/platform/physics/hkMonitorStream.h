#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The calling thread's buffer of timer records that a debugger reads; sized and reset by its owner. The
// records are the kit's marker texts ("Tt" begins a timer, "Et" ends one, "Lt" begins a list and "St" splits
// it, "Ls" ends it), kept as given (static texts) until the next reset; records past the capacity (each
// counted as 16 bytes) are dropped.
class hkMonitorStream
{
public:
    static constexpr size_t kEntryBytes = 16;

    void resize(size_t bytes) { m_capacity = bytes; }
    void reset()
    {
        ++m_resets;
        m_entries.clear();
    }

    void addEntry(const char* marker)
    {
        if ((m_entries.size() + 1) * kEntryBytes <= m_capacity)
            m_entries.push_back(marker);
    }
    const std::vector<const char*>& getEntries() const { return m_entries; }

    static hkMonitorStream& getInstance();

private:
    size_t m_capacity = 0;
    uint32_t m_resets = 0;
    std::vector<const char*> m_entries;
};
