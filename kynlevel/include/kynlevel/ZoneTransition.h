#pragma once

#include "platform/engine/NiPoint3.h"

#include <array>
#include <cstdint>
#include <string>

// A transition area between two scenes: the band of the given width around the polyline through five
// points. Point 0 lies on the side of the first scene, point 4 on the side of the last; the scene ids of the
// points between are carried for the zone file alone.
struct ZoneTransition
{
    static constexpr size_t kPointCount = 5;

    std::u16string name;
    float width = 0.0f;
    std::array<NiPoint3, kPointCount> points{};
    std::array<uint64_t, kPointCount> sceneIDs{};
};
