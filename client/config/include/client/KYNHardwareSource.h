#pragma once

#include <cstdint>

// Where the configuration interface learns the machine's processors and memory for the hardware tier.
class KYNHardwareSource
{
public:
    virtual ~KYNHardwareSource() = default;
    // numProcessors 0 when the system lists no processor; speedMHz is then the machine's measured speed.
    virtual void GetCPUSpeed(int32_t& numProcessors, int32_t& speedMHz) = 0;
    virtual uint64_t GetTotalRAMKB() = 0;
};
