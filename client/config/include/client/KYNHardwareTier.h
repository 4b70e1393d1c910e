#pragma once

#include <cstdint>

class KynNameValue;

// The three hardware tiers of first-run settings and the values each of them stores.
class KYNHardwareTier
{
public:
    enum Tier
    {
        Low,
        Medium,
        High,
    };

    // cpuRating is the speed in MHz times the processor count (the speed alone without a count).
    static int64_t CpuRating(int32_t numProcessors, int32_t speedMHz);
    static bool IsLow(int64_t cpuRating, uint64_t ramKB);
    // Applies only its own thresholds, so it also holds on a low-tier machine; test low first.
    static bool IsMedium(int64_t cpuRating, uint64_t ramKB);
    static Tier Classify(int64_t cpuRating, uint64_t ramKB);

    // The window keys and the tier's column of the defaults table, in table order.
    static void FillDefaults(Tier tier, KynNameValue& values);
};
