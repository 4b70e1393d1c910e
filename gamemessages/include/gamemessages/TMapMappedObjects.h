#pragma once

// The game-data rows that a message carries in memory (the answer of GetDataCacheObjects).
#include "database/TMapMappedObjects.h"
