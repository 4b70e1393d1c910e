#pragma once

#include <cstdint>

// The placement, culling and switches of one emitter of a particle effect, from a section of the effect's
// definition text or, without one, the defaults.
struct EmitterDef
{
    // The seven switches of flags, bit 0 to bit 6.
    enum Flag : uint8_t
    {
        kRotates = 0x01,
        kTrail = 0x02,
        kDsFlag = 0x04,
        kSubEmitter = 0x08,
        kMatchTerrain = 0x10,
        kLoop = 0x20,
        kRandomFlipX = 0x40,
    };

    // Four rows of four: rows 0-2 turn spawn offsets and directions into anchor space, row 3 is the offset.
    float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint8_t priority = 1;
    float fadeDistanceSq = 62500.0f;
    float minDistanceSq = 0.0f;
    float trailLifeMin = 0.0f;
    float cullRadius = 50.0f;
    int32_t facing = 0;
    uint8_t flags = kRotates;

    bool Has(Flag flag) const { return (flags & flag) != 0; }
    void Set(Flag flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }
};
