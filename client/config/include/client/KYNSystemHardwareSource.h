#pragma once

#include "client/KYNHardwareSource.h"

#include <string>

// The running machine as Linux describes it: /proc/cpuinfo, cpufreq and /proc/meminfo under a root folder.
class KYNSystemHardwareSource : public KYNHardwareSource
{
public:
    explicit KYNSystemHardwareSource(std::string root = "/") : root(std::move(root)) {}

    void GetCPUSpeed(int32_t& numProcessors, int32_t& speedMHz) override;
    uint64_t GetTotalRAMKB() override;

private:
    std::string root;
};
