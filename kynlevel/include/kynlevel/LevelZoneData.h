#pragma once

// The zone file data that the zone loader reads on the loading thread and hands over with the zone's id; the
// zone loader gives it what the zone reads from it.
struct LevelZoneData
{
};
