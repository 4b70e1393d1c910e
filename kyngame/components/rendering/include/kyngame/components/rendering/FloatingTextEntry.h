#pragma once

#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint2.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiScreenElements.h"

#include <cstdint>

// One floating text of the local player: where it stands in the world, how it rises and fades, and, once its
// texture is back, the quad that shows it.
struct FloatingTextEntry
{
    NiPoint3 worldPoint;
    // Screen fractions (1 = the full screen width or height).
    NiPoint2 elementSize;
    // Seconds to rise one screen height; 0 rises one screen height a second.
    uint32_t floatSpeed = 10;
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    uint64_t sender = 0;
    uint64_t requestID = 0;
    float fadeStart = 0.0f;
    // 0: never fades.
    float fadeTotal = 0.0f;
    // Screen heights risen so far.
    float rise = 0.0f;
    // Seconds on screen, restarted as the fade begins.
    float timer = 0.0f;
    // The rise at which the text goes.
    float floatAmount = 0.0f;
    bool fading = false;
    NiNodePtr node;
    NiScreenElementsPtr quad;
};
