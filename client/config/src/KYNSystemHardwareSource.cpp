/*
 * Reads processor count, speed and total memory from the system tree under a root folder.
 */
#include "client/KYNSystemHardwareSource.h"

#include "kynutil/ProcessorInfo.h"

#include <fstream>
#include <sstream>

void KYNSystemHardwareSource::GetCPUSpeed(int32_t& numProcessors, int32_t& speedMHz)
{
    std::vector<ProcessorInfo> processors;
    if (GetProcessorList(processors, root))
    {
        numProcessors = static_cast<int32_t>(processors.size());
        speedMHz = processors.front().mhz;
        return;
    }
    // Without a processor list, the zero count makes CpuRating use the speed alone.
    numProcessors = 0;
    speedMHz = root == "/" ? GetCPUSpeedMHz() : ReadCPUSpeedMHz(root);
}

uint64_t KYNSystemHardwareSource::GetTotalRAMKB()
{
    std::ifstream meminfo(root + (root.empty() || root.back() != '/' ? "/" : "") + "proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line))
    {
        std::istringstream fields(line);
        std::string key;
        uint64_t kB = 0;
        if (fields >> key >> kB && key == "MemTotal:")
        {
            return kB;
        }
    }
    // Without a MemTotal line the answer is 0, which IsLow counts as low.
    return 0;
}
