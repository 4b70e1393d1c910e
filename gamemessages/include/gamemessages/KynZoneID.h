#pragma once

#include <cstdint>

// A zone as the server names it: the map, its instance and the clone of that map.
struct KynZoneID
{
    uint16_t mapID = 0;
    uint16_t instanceID = 0;
    uint32_t cloneID = 0;

    // The single number the zone is printed as: clone id above the instance id above the map id.
    int64_t AsNumber() const
    {
        return static_cast<int64_t>((uint64_t(cloneID) << 32) | (uint64_t(instanceID) << 16) | mapID);
    }
};
