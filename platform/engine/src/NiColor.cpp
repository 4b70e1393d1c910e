/*
 * Defines constant white and black colours and limits each channel to 0..1.
 */
#include "platform/engine/NiColor.h"

#include <algorithm>

const NiColor NiColor::WHITE(1.0f, 1.0f, 1.0f);
const NiColor NiColor::BLACK(0.0f, 0.0f, 0.0f);

void NiColor::Clamp()
{
    r = std::clamp(r, 0.0f, 1.0f);
    g = std::clamp(g, 0.0f, 1.0f);
    b = std::clamp(b, 0.0f, 1.0f);
}
