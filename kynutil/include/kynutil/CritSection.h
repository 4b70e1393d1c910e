#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

// The program's lock between threads of one process; the holding thread may enter it again (one leave each).
class CritSection
{
public:
    CritSection();
    explicit CritSection(uint32_t spinCount);
    // A lock of its own with the other's spin count; the two share nothing.
    CritSection(const CritSection& other);
    CritSection& operator=(const CritSection&) = delete;
    ~CritSection();

    void Lock();
    void Unlock();
    uint32_t GetSpinCount() const { return mSpinCount; }

private:
    std::unique_ptr<std::recursive_mutex> mSection;
    // Kept for callers that read it back; the host mutex spins by its own rules.
    uint32_t mSpinCount = 0;
};
