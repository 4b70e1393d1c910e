#pragma once

#include "kynlevel/FlairRenderBuffer.h"

#include <cstdint>
#include <map>
#include <vector>

struct TerrainChunk;

// The flair batches of one terrain chunk, one list of meshes per batch key (the first flair type of a base
// texture).
struct FlairChunk
{
    uint32_t index = 0;
    bool buffersBuilt = false;
    std::map<uint32_t, std::vector<FlairRenderBuffer>> buffers;
    // The terrain manager's record, whose flair list this reads and rewrites; null until the chunk arrived.
    TerrainChunk* source = nullptr;
};
