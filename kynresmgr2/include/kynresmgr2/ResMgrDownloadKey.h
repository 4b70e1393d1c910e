#pragma once

#include <cstdint>

// Where and how urgently a missing file is wanted; the download queue orders its entries by it.
struct ResMgrDownloadKey
{
    float weight = 0.1f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int32_t value1 = -1;
    int32_t value2 = -1;

    bool operator==(const ResMgrDownloadKey& other) const
    {
        return weight == other.weight && x == other.x && y == other.y && z == other.z &&
               value1 == other.value1 && value2 == other.value2;
    }
    bool operator!=(const ResMgrDownloadKey& other) const { return !(*this == other); }
};

// The files of the zone being entered: fetched before everything else.
inline constexpr ResMgrDownloadKey DOWNLOAD_KEY_ZONE{1.0f, -999.0f, -999.0f, -999.0f, 0, 0};
inline constexpr ResMgrDownloadKey DOWNLOAD_KEY_DEFAULT{};
