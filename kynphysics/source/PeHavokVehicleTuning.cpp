/*
 * Maps each tuning key to its row name and value type, then reads the row from a name-value table
 * and converts it to the type asked for. Get and GetInt both go through Info, which indexes the
 * table directly by enum value, so a key must be below Count.
 */
#include "kynphysics/PeHavokVehicleTuning.h"

#include "kynutil/KynNameValue.h"

#include <cmath>
#include <limits>

namespace
{
constexpr uint8_t kConfig = PeHavokVehicleTuning::kConfig;
constexpr uint8_t kCreate = PeHavokVehicleTuning::kCreate;
constexpr uint8_t kSetup = PeHavokVehicleTuning::kSetup;
constexpr uint8_t kRuntime = PeHavokVehicleTuning::kRuntime;

constexpr PeHavokVehicleTuning::KeyInfo kKeys[] = {
#define PE_HAVOK_VEHICLE_KEY_INFO(id, name, type, readers) {name, PeHavokVehicleTuning::Type::type, readers},
    PE_HAVOK_VEHICLE_KEYS(PE_HAVOK_VEHICLE_KEY_INFO)
#undef PE_HAVOK_VEHICLE_KEY_INFO
};
// A key added to the enum without a table row, or the reverse, stops the build here.
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == static_cast<size_t>(PeHavokVehicleKey::Count));
} // namespace

const PeHavokVehicleTuning::KeyInfo& PeHavokVehicleTuning::Info(PeHavokVehicleKey key)
{
    return kKeys[static_cast<size_t>(key)];
}

float PeHavokVehicleTuning::Get(const KynNameValue& tuning, PeHavokVehicleKey key)
{
    const KeyInfo& info = Info(key);
    if (info.type == Type::Int)
        return static_cast<float>(tuning.GetInt32(info.name));
    return tuning.GetFloat(info.name);
}

int32_t PeHavokVehicleTuning::GetInt(const KynNameValue& tuning, PeHavokVehicleKey key)
{
    const KeyInfo& info = Info(key);
    if (info.type == Type::Int)
        return tuning.GetInt32(info.name);
    // A float row value: truncated toward zero, a value past the range of a whole number (or not a number)
    // taken as the nearest whole number there is, or 0.
    const float value = tuning.GetFloat(info.name);
    // Infinities end here as well, giving 0 and not one of the limits.
    if (!std::isfinite(value))
        return 0;
    // 2147483520 is the largest float below 2^31. Casting anything larger to int32_t would be
    // undefined, hence the early return.
    if (value >= 2147483520.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
