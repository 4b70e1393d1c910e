#pragma once

#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiSameBits.h"
#include "platform/physics/hkpQueryEdits.h"
#include "platform/physics/hkpRayEpoch.h"
#include "platform/physics/hkpRayStamp.h"
#include "platform/physics/hkpWorldRayCastOutput.h"

#include <cstdint>

// A sender's memo of its last ray and the kit world's closest hit: the same ray (the very same ends and
// collision info) asked again is answered from the memo for as long as the world's stamp says nothing the
// ray could meet has changed, and cast anew (the memo with it) otherwise. The answer's object and collision
// info are read from the hit collidable each time, as a fresh ray reads them. Where two bodies meet the ray
// at the very same fraction either is the nearest: the memo keeps the one its cast found, where a fresh ray
// through trees rebuilt around them might name the other. A sender may keep the answer itself and not ask
// again while Holds says that nothing in any world changed since the world last found the memo good.
struct PeRayMemo
{
    // The very same ray, answered by a world at the process' ray epoch and in-place edits of now.
    bool Holds(const NiPoint3& from, const NiPoint3& to, uint32_t collisionInfo) const
    {
        return m_valid && m_epoch != 0 && m_epoch == hkpRayEpoch::count() &&
               m_stamp.m_edits == hkpQueryEdits::count() && m_collisionInfo == collisionInfo &&
               NiSameBits(m_from, from) && NiSameBits(m_to, to);
    }

    bool m_valid = false;
    NiPoint3 m_from;
    NiPoint3 m_to;
    uint32_t m_collisionInfo = 0;
    hkpRayStamp m_stamp;
    hkpWorldRayCastOutput m_output;
    // The ray epoch (hkpRayEpoch) at which the world last answered from the memo or cast it anew; 0 when the
    // last answer was not one the world may give again unasked (cast inside a step, or not through the memo).
    uint64_t m_epoch = 0;
};
