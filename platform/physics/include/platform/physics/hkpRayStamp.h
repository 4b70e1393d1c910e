#pragma once

#include <cstdint>

class hkpCollisionFilter;

// When a ray's answer was found: the world, its count of changes then and the filter and in-place edits it
// was found under. A memo of the answer is trusted while hkpWorld::rayStampHolds says so.
struct hkpRayStamp
{
    uint64_t m_world = 0;
    uint64_t m_serial = 0;
    uint64_t m_edits = 0;
    const hkpCollisionFilter* m_filter = nullptr;
};
