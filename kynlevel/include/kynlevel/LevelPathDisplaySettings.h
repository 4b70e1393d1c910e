#pragma once

#include "platform/engine/NiColorA.h"

#include <cstdint>

// How the world editor draws the paths of one type: line and marker colours by waypoint state, marker
// scales, and whether the direction indicator and racing planes are shown. One fixed row per path type.
struct LevelPathDisplaySettings
{
    NiColorA lineColor;
    NiColorA markerColor;
    NiColorA markerColorWithNPCSettings;
    NiColorA selectedMarkerColor;
    NiColorA markedMarkerColor;
    float markerScale = 0.5f;
    float markerScaleWithNPCSettings = 0.5f;
    float selectedMarkerScale = 1.0f;
    float markedMarkerScale = 0.75f;
    bool showDirectionIndicator = false;
    bool showRacingPlanes = false;

    // The row of a path type; the default row (NPC colours, no indicator, no planes) for types 4, 5 and any
    // other number.
    static const LevelPathDisplaySettings& ForType(int32_t type);
    static const LevelPathDisplaySettings& Default();
};
