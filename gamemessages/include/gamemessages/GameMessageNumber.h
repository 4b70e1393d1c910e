#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// Numbers from scripts and UI values into message fields: truncated toward zero and wrapped to the field's
// width, as a C conversion through a 64-bit integer would; values beyond 64 bits saturate, NaN gives 0.
class GameMessageNumber
{
public:
    template <typename T> static T FromDouble(double d)
    {
        if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(d);
        else
        {
            if (std::isnan(d))
                return T(0);
            if (d >= 9223372036854775807.0)
                return static_cast<T>(d >= 18446744073709551615.0 ? ~uint64_t(0) : static_cast<uint64_t>(d));
            if (d <= -9223372036854775808.0)
                return static_cast<T>(std::numeric_limits<int64_t>::min());
            return static_cast<T>(static_cast<int64_t>(d));
        }
    }
};
