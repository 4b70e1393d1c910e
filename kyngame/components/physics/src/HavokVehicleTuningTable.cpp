/*
 * Turns one database row of vehicle tuning into name-value pairs. The columns, each with its type,
 * default and conversion, come from a single macro list, and Read walks them: default, database
 * value, Convert, then the store under the column's own name. Int and float columns take separate
 * paths, so each is stored in its own type.
 */
#include "kyngame/components/physics/HavokVehicleTuningTable.h"

#include "database/KYNDBRowAccessors.h"
#include "kynutil/KynNameValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace HavokVehicleTuningTable
{
namespace
{
#define KYN_HAVOK_VEHICLE_WIDE(text) u##text
// The helper macro pastes the u prefix only after #name has become a string; one macro doing both
// could not rely on that order.
constexpr Column kColumns[] = {
#define KYN_HAVOK_VEHICLE_TUNING_COLUMN(name, type, value, conversion)                                       \
    {KYN_HAVOK_VEHICLE_WIDE(#name), Type::type, value, Conversion::conversion},
    KYN_HAVOK_VEHICLE_TUNING(KYN_HAVOK_VEHICLE_TUNING_COLUMN)
#undef KYN_HAVOK_VEHICLE_TUNING_COLUMN
};
#undef KYN_HAVOK_VEHICLE_WIDE
} // namespace

const Column* Columns(size_t& count)
{
    count = sizeof(kColumns) / sizeof(kColumns[0]);
    return kColumns;
}

float Convert(Conversion conversion, float value)
{
    switch (conversion)
    {
    case Conversion::AtMost300:
        // Only the upper side is capped; a negative value passes unchanged.
        return std::min(value, kSpeedCap);
    case Conversion::Absolute:
        return std::fabs(value);
    case Conversion::None:
    case Conversion::Degrees:
        // Degrees are stored as they come; nothing is turned into radians here.
        break;
    }
    return value;
}

int32_t Convert(Conversion conversion, int32_t value)
{
    if (conversion == Conversion::Absolute && value < 0)
    {
        // The most negative number has no positive twin; it is kept as the largest one.
        return value == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -value;
    }
    if (conversion == Conversion::AtMost300)
    {
        return std::min(value, static_cast<int32_t>(kSpeedCap));
    }
    return value;
}

void Read(const TMapTableColumns* row, KynNameValue& tuning)
{
    for (const Column& column : kColumns)
    {
        if (column.type == Type::Int)
        {
            int32_t value = static_cast<int32_t>(column.defaultValue);
            GetDBValueInt32(row, kTable, column.name, value);
            tuning.SetInt32(column.name, Convert(column.conversion, value));
        }
        else
        {
            float value = column.defaultValue;
            GetDBValueFloat(row, kTable, column.name, value);
            tuning.SetFloat(column.name, Convert(column.conversion, value));
        }
    }
}
} // namespace HavokVehicleTuningTable
