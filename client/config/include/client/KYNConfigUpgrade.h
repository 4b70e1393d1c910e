#pragma once

#include <cstdint>
#include <functional>

class KynNameValue;

// Brings a user or character settings file written by an older client to the current CONFIG_VERSION.
class KYNConfigUpgrade
{
public:
    static constexpr uint32_t kConfigVersion = 30;
    // Files older than this get the hardware-tier defaults again on low and medium machines.
    static constexpr uint32_t kRetierBelowVersion = 23;

    // Removes the keys whose meaning changed since the file's version, so that they fall back to the shipped
    // defaults, and marks the file dirty. True when the tier defaults must be applied again; lowOrMediumTier
    // is asked only for files old enough to need it.
    static bool UpgradeConfig(KynNameValue& set, bool& dirty, const std::function<bool()>& lowOrMediumTier);
};
