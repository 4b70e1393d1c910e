#pragma once

#include <cstddef>
#include <cstdint>

// The calling thread's buffer of timer records that a debugger reads; sized and reset by its owner.
class hkMonitorStream
{
public:
    void resize(size_t bytes) { m_capacity = bytes; }
    void reset() { ++m_resets; }
    size_t getCapacity() const { return m_capacity; }
    uint32_t getResetCount() const { return m_resets; }

    static hkMonitorStream& getInstance();

private:
    size_t m_capacity = 0;
    uint32_t m_resets = 0;
};
