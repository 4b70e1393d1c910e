#include "kynutil/ProcessorInfo.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace
{
// The registry gives names in 260-byte buffers; keep the same limit for every source.
constexpr size_t kMaxTextBytes = 259;

std::string JoinRoot(const std::string& root, const char* path)
{
    if (root.empty() || root.back() != '/')
    {
        return root + "/" + path;
    }
    return root + path;
}

std::u16string Widen(const std::string& text)
{
    std::u16string wide;
    size_t count = text.size() < kMaxTextBytes ? text.size() : kMaxTextBytes;
    wide.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        wide.push_back(static_cast<unsigned char>(text[i]));
    }
    return wide;
}

std::string Trim(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
    {
        return {};
    }
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The base (sold-at) rate of one processor in MHz, 0 when cpufreq does not report it. Its maximum is the
// boost rate, which the processor only holds for a while; the tiers are set by the base rate.
double ReadCpufreqMHz(const std::string& root, size_t index)
{
    std::string path =
        JoinRoot(root, "sys/devices/system/cpu/cpu") + std::to_string(index) + "/cpufreq/base_frequency";
    std::ifstream file(path);
    double kHz = 0.0;
    if (file && (file >> kHz) && kHz > 0.0)
    {
        return kHz / 1000.0;
    }
    return 0.0;
}

struct CpuinfoBlock
{
    double mhz = 0.0;
    std::string name;
    std::string vendor;
};

std::vector<CpuinfoBlock> ReadCpuinfo(const std::string& root)
{
    std::vector<CpuinfoBlock> blocks;
    std::ifstream file(JoinRoot(root, "proc/cpuinfo"));
    std::string line;
    while (std::getline(file, line))
    {
        size_t colon = line.find(':');
        if (colon == std::string::npos)
        {
            continue;
        }
        std::string key = Trim(line.substr(0, colon));
        std::string value = Trim(line.substr(colon + 1));
        if (key == "processor")
        {
            blocks.emplace_back();
            continue;
        }
        if (blocks.empty())
        {
            continue;
        }
        if (key == "model name")
        {
            blocks.back().name = value;
        }
        else if (key == "vendor_id")
        {
            blocks.back().vendor = value;
        }
        else if (key == "cpu MHz")
        {
            blocks.back().mhz = std::strtod(value.c_str(), nullptr);
        }
    }
    return blocks;
}
} // namespace

bool GetProcessorList(std::vector<ProcessorInfo>& list, const std::string& root)
{
    list.clear();
    std::vector<CpuinfoBlock> blocks = ReadCpuinfo(root);
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        double mhz = ReadCpufreqMHz(root, i);
        if (mhz <= 0.0)
        {
            mhz = blocks[i].mhz;
        }
        ProcessorInfo info;
        info.mhz = static_cast<uint16_t>(static_cast<uint32_t>(std::llround(mhz)));
        info.name = Widen(blocks[i].name);
        info.vendor = Widen(blocks[i].vendor);
        list.push_back(std::move(info));
    }
    return !list.empty();
}

int RoundToNominalMHz(float speed)
{
    static const float kCandidates[] = {60.0f, 75.0f, 90.0f, 120.0f, 180.0f};
    int result = 60;
    float best = std::fabs(speed - 60.0f);
    for (float candidate : kCandidates)
    {
        float distance = std::fabs(speed - candidate);
        if (distance < best)
        {
            best = distance;
            result = static_cast<int>(candidate);
        }
    }
    // 4267 / 256 is 50/3 in fixed point, as the nominal speeds of the multiplier steps are quoted.
    int steps = static_cast<int>(speed / 16.666666f + 0.5f);
    if (std::fabs(static_cast<float>(steps) * 16.666666f - speed) < best)
    {
        result = (steps * 4267) >> 8;
    }
    return result;
}

int ReadCPUSpeedMHz(const std::string& root, float (*measure)())
{
    double mhz = ReadCpufreqMHz(root, 0);
    if (mhz <= 0.0 && measure != nullptr)
    {
        mhz = measure();
    }
    if (mhz <= 0.0)
    {
        return 0;
    }
    return RoundToNominalMHz(static_cast<float>(mhz));
}

float MeasureCounterMHz()
{
#if defined(__x86_64__) || defined(__i386__)
    // The time-stamp counter runs at the base rate whatever the current clock; counted against the
    // monotonic clock for a second, yielding between samples.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const unsigned long long startTicks = __rdtsc();
    long long elapsedMs = 0;
    unsigned long long elapsedTicks = 0;
    while (elapsedMs < 1000)
    {
        elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        elapsedTicks = __rdtsc() - startTicks;
        std::this_thread::yield();
    }
    return static_cast<float>(static_cast<double>(elapsedTicks) / (static_cast<double>(elapsedMs) * 1000.0));
#else
    return 0.0f;
#endif
}

int GetCPUSpeedMHz()
{
    static const KeptCPUSpeed live("/", &MeasureCounterMHz);
    return live.GetMHz();
}
