#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

class hkStreamWriter;

// The kit's memory: every kit object comes from here, so its figures show what the physics layer holds.
// Freed blocks stay with the system (a free list), so "allocated" only grows while the system lives.
class hkMemorySystem
{
public:
    struct Statistics
    {
        uint64_t allocated = 0; // bytes taken from the process
        uint64_t inUse = 0;     // bytes in live kit objects
        uint64_t available = 0; // allocated, not in use
    };

    void* allocate(size_t bytes);
    void deallocate(void* block);
    Statistics getStatistics() const;
    // The figures as lines of text.
    void printStatistics(hkStreamWriter& writer) const;

    // Started and stopped by hkBaseSystem; blocks freed after the stop still come back correctly.
    void start();
    void stop();
    bool isStarted() const;

    static hkMemorySystem& getInstance();

private:
    mutable std::mutex m_lock;
    bool m_started = false;
    uint64_t m_allocated = 0;
    uint64_t m_inUse = 0;
};
