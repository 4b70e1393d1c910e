#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Asks the level interface to refresh terrain chunks in a region, or all of them.
class LevelTerrainDirty : public BaseMessage
{
public:
    static constexpr uint32_t kID = 7041;

    LevelTerrainDirty() : BaseMessage(kID) {}

    int32_t region[3] = {};
    uint8_t chunkRefresh[3] = {};
    uint8_t decorationAssets = 0;
    uint8_t chunkRefreshValue = 0;
    uint8_t physicsHeightField = 0;
    uint8_t wholeTerrain = 0;
};
