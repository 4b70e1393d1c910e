#pragma once

#include "kynlevel/TerrainLodTables.h"
#include "platform/engine/NiTexturingProperty.h"

#include <array>
#include <cstdint>
#include <vector>

// One chunk of the terrain grid: its height samples, its paint maps and its level-of-detail tables. Sample
// (xi, zi) is element xi × samplesPerRow + zi, at (originX + xi × spacing, originZ + zi × spacing); every
// texel map uses the same layout with its own side. The buffers are the ones the terrain loader's messages
// handed over; an empty buffer means the chunk has no such map.
struct TerrainChunk
{
    bool inUse = false;
    uint32_t index = 0;
    uint32_t samplesPerRow = 0;
    uint32_t rows = 0;
    float spacing = 0.0f;
    float originX = 0.0f;
    float originZ = 0.0f;
    std::vector<float> heights;
    float minX = 0.0f;
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxZ = 0.0f;
    // Side of the colour map and of the scene map.
    uint32_t colourMapSize = 0;
    // Scene number per texel; 255: no scene.
    std::vector<uint8_t> sceneMap;
    std::vector<uint8_t> flairList;
    int32_t shaderId = 0;
    // Ids of the game-data table "mapTextureResource".
    std::array<uint32_t, 4> textureIds = {};
    NiTexturingPropertyPtr texturing;
    std::vector<uint8_t> colourMap;
    // The x rate scales offsets along x, the z rate those along z.
    float colourTexelsPerUnitX = 0.0f;
    float colourTexelsPerUnitZ = 0.0f;
    // Side of the blend map, the texture-index map and the shadow map.
    uint32_t blendMapSize = 0;
    // Four bytes per texel: blend weights, and the baked light in alpha.
    std::vector<uint8_t> blendMap;
    float blendTexelsPerUnitX = 0.0f;
    float blendTexelsPerUnitZ = 0.0f;
    std::vector<uint8_t> shadowMap;
    // The slot (0-3) in textureIds of each blend texel's dominant texture, four to a byte, first in the high
    // bits.
    std::vector<uint8_t> textureIndexMap;
    TerrainLodTables lod;
};
