#pragma once

#include "kynutil/Guid.h"

#include <cstdint>
#include <vector>

// The kinds a play request's callback was told, in order, for the tests of what reaches the player.
inline std::vector<int32_t>& Kinds()
{
    static std::vector<int32_t> kinds;
    return kinds;
}

inline int32_t Keep(int32_t kind, const Guid&, uint32_t, uint64_t, int64_t)
{
    Kinds().push_back(kind);
    return 0;
}
