#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One processor as the operating system describes it, for the hardware tier of first-run settings.
struct ProcessorInfo
{
    uint16_t mhz = 0;
    std::u16string name;
    std::u16string vendor;
};

// The processors listed in /proc/cpuinfo under root ("/" on a live system), one record per "processor"
// block in file order. The speed is the nominal one from cpufreq (cpuN/cpufreq/cpuinfo_max_freq) when the
// kernel offers it, else the "cpu MHz" line, kept in 16 bits. The list is emptied first; true when at least
// one processor was found.
bool GetProcessorList(std::vector<ProcessorInfo>& list, const std::string& root = "/");

// The nominal speed of the machine's processors in MHz, learnt once per process and kept; 0 when the
// system gives no speed.
int GetCPUSpeedMHz();

// The same without the process-wide memory, read from the system under root.
int ReadCPUSpeedMHz(const std::string& root);

// The speed of the processors under root as it was read when this was made. Without cpufreq the speed is
// the "cpu MHz" line, which follows the current clock: a later read could put the machine in another tier.
class KeptCPUSpeed
{
public:
    explicit KeptCPUSpeed(const std::string& root) : m_mhz(ReadCPUSpeedMHz(root)) {}
    int GetMHz() const { return m_mhz; }

private:
    int m_mhz;
};

// Rounds a raw clock reading to the speed a processor is sold at: the nearest of 60, 75, 90, 120 and 180 MHz,
// unless a multiple of 50/3 MHz lies strictly nearer.
int RoundToNominalMHz(float speed);
