/*
 * Keeps one constant set of path colours and flags for each known path type and hands it out by
 * reference. Row builds the sets at compile time, ForType picks one by number and Default gives
 * the fallback. The sets have static lifetime, so a caller may hold on to the reference.
 */
#include "kynlevel/LevelPathDisplaySettings.h"

namespace
{
// Fills only the colours and the two flags; the rest of the struct, such as the marker scales,
// keeps its initial values.
constexpr LevelPathDisplaySettings Row(NiColorA line, NiColorA marker, NiColorA withNPC, NiColorA selected,
                                       NiColorA marked, bool indicator, bool planes)
{
    LevelPathDisplaySettings row;
    row.lineColor = line;
    row.markerColor = marker;
    row.markerColorWithNPCSettings = withNPC;
    row.selectedMarkerColor = selected;
    row.markedMarkerColor = marked;
    row.showDirectionIndicator = indicator;
    row.showRacingPlanes = planes;
    return row;
}

constexpr LevelPathDisplaySettings kNPC = Row({0, 0.6f, 0.3f, 1}, {0, 0.9f, 0.5f, 1}, {1, 0.9f, 0.3f, 1},
                                              {1, 0.2f, 0.4f, 1}, {0.9f, 0.1f, 0.2f, 1}, true, false);
constexpr LevelPathDisplaySettings kPlatform =
    Row({0.7f, 0.4f, 0.2f, 1}, {1, 0.7f, 0.3f, 1}, {1, 0.7f, 0.3f, 1}, {0, 0.9f, 0.5f, 1}, {0.3f, 0.6f, 1, 1},
        true, false);
constexpr LevelPathDisplaySettings kProperty =
    Row({0.9f, 0.27f, 0.27f, 1}, {0.7f, 0.2f, 0.2f, 1}, {1, 1, 1, 1}, {1, 0.35f, 0.35f, 1},
        {1, 0.35f, 0.35f, 1}, false, false);
constexpr LevelPathDisplaySettings kCamera =
    Row({0.5f, 0.47f, 0.98f, 1}, {0.28f, 0.23f, 0.53f, 1}, {1, 1, 1, 1}, {0.67f, 0.61f, 1, 1},
        {0.9f, 0.71f, 1, 1}, false, false);
// The one set with racing planes switched on: for the others LevelPathWaypoint::CreateRacingPlane
// returns without building anything.
constexpr LevelPathDisplaySettings kRacing = Row({0.9f, 0.82f, 0, 1}, {1, 0.86f, 0, 1}, {1, 1, 1, 1},
                                                 {1, 0.94f, 0.55f, 1}, {1, 0.5f, 0, 1}, true, true);
// NPC colours without the indicator.
constexpr LevelPathDisplaySettings kDefault =
    Row(kNPC.lineColor, kNPC.markerColor, kNPC.markerColorWithNPCSettings, kNPC.selectedMarkerColor,
        kNPC.markedMarkerColor, false, false);
} // namespace

const LevelPathDisplaySettings& LevelPathDisplaySettings::ForType(int32_t type)
{
    switch (type)
    {
    case 0:
        return kNPC;
    case 1:
        return kPlatform;
    case 2:
        return kProperty;
    case 3:
        return kCamera;
    case 6:
        return kRacing;
    // Numbers without a set of their own, such as 4, 5 or -1, get the NPC colours but no direction
    // indicator.
    default:
        return kDefault;
    }
}

const LevelPathDisplaySettings& LevelPathDisplaySettings::Default()
{
    return kDefault;
}
