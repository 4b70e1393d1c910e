#pragma once

#include "platform/engine/NiPoint3.h"
#include "platform/physics/hkpRayStamp.h"
#include "platform/physics/hkpWorldRayCastOutput.h"

#include <cstdint>

// A sender's memo of its last ray and the kit world's closest hit: the same ray (the very same ends and
// collision info) asked again is answered from the memo for as long as the world's stamp says nothing the
// ray could meet has changed, and cast anew (the memo with it) otherwise. The answer's object and collision
// info are read from the hit collidable each time, as a fresh ray reads them. Where two bodies meet the ray
// at the very same fraction either is the nearest: the memo keeps the one its cast found, where a fresh ray
// through trees rebuilt around them might name the other.
struct PeRayMemo
{
    bool m_valid = false;
    NiPoint3 m_from;
    NiPoint3 m_to;
    uint32_t m_collisionInfo = 0;
    hkpRayStamp m_stamp;
    hkpWorldRayCastOutput m_output;
};
