/*
 * Defines opaque white and black and limits the four channels, alpha included, to 0..1.
 */
#include "platform/engine/NiColorA.h"

#include <algorithm>

const NiColorA NiColorA::WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const NiColorA NiColorA::BLACK(0.0f, 0.0f, 0.0f, 1.0f);

void NiColorA::Clamp()
{
    r = std::clamp(r, 0.0f, 1.0f);
    g = std::clamp(g, 0.0f, 1.0f);
    b = std::clamp(b, 0.0f, 1.0f);
    a = std::clamp(a, 0.0f, 1.0f);
}
