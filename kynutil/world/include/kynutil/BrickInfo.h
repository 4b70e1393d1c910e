#pragma once

#include "gamemessages/GameIds.h"
#include "kynruzadezoreru/ModelBrickRecord.h"

#include <cstdint>
#include <vector>

// One brick of a loaded model, as the build mode reads it, with what its users keep while they create brick
// objects from it.
struct BrickInfo : ModelBrickRecord
{
    BrickInfo() = default;
    explicit BrickInfo(const ModelBrickRecord& record) : ModelBrickRecord(record) {}

    // The dropWeight of the brick's element in SmashableElements.
    int32_t dropWeight = 10;
    // Seconds; 0 until a visualisation stamps it.
    float spawnTime = 0.0f;
    // A brick object exists for the brick, or the brick counts as present without one.
    bool spawned = false;
    KYNOBJID spawnedObject = 0;
};

using BrickInfoList = std::vector<BrickInfo>;
