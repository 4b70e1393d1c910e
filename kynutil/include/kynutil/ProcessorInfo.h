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
// block in file order. The speed is the base rate from cpufreq (cpuN/cpufreq/base_frequency) when the
// kernel offers it, else the "cpu MHz" line, kept in 16 bits. The list is emptied first; true when at least
// one processor was found.
bool GetProcessorList(std::vector<ProcessorInfo>& list, const std::string& root = "/");

// The nominal speed of the machine's processors in MHz, learnt once per process and kept; 0 when the
// processor cannot be measured.
int GetCPUSpeedMHz();

// The base rate of the first processor under root as cpufreq gives it, else what measure gives (none: 0),
// rounded to the nominal speed; 0 when neither gives a speed.
int ReadCPUSpeedMHz(const std::string& root, float (*measure)() = nullptr);

// The processor clock in MHz as the time-stamp counter runs against the monotonic clock over a second; 0 on
// a processor without one.
float MeasureCounterMHz();

// The speed of the processors under root as it was learnt when this was made: a measure (or a changed
// system file) later could otherwise put the machine in another tier.
class KeptCPUSpeed
{
public:
    explicit KeptCPUSpeed(const std::string& root, float (*measure)() = nullptr)
        : m_mhz(ReadCPUSpeedMHz(root, measure))
    {
    }
    int GetMHz() const { return m_mhz; }

private:
    int m_mhz;
};

// Rounds a raw clock reading to the speed a processor is sold at: the nearest of 60, 75, 90, 120 and 180 MHz,
// unless a multiple of 50/3 MHz lies strictly nearer.
int RoundToNominalMHz(float speed);
