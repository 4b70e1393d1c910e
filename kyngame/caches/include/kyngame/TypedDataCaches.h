#pragma once

// Makes the process's typed game-data caches (effects, emotes, vehicle stats, item sets, mission offers) at
// start-up, so that the registry holds them all from then to exit and a reload of the game data empties
// every one of them, not only those some lookup happened to make first. Later calls change nothing.
void MakeTypedDataCaches();
