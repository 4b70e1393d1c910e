#pragma once

// A small terrain for the tests and fuzz targets that need real chunks without the editor's neighbours: a
// grid of chunks of 5 x 5 samples, colour maps 2 x 2 and blend maps 4 x 4, the next column along z.

#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevel/TerrainManager.h"

#include <cstdint>

// Each chunk flat at height × its index.
inline void LoadSmallTerrain(TerrainManager& terrain, uint32_t across, uint32_t down, float spacing,
                             float height)
{
    LevelInitTerrainChunksMsg init;
    init.chunkCount = across * down;
    init.chunksAcross = across;
    init.chunksDown = down;
    terrain.InitTerrainChunks(init);
    const float extent = 4.0f * spacing;
    for (uint32_t index = 0; index < across * down; ++index)
    {
        LevelSetHeightFieldChunkMsg field;
        field.chunkIndex = static_cast<int32_t>(index);
        field.samplesPerRow = field.rows = 5;
        field.spacing = spacing;
        field.originX = extent * static_cast<float>(index / across);
        field.originZ = extent * static_cast<float>(index % across);
        field.heights.assign(25, height * static_cast<float>(index));
        field.colourMapSize = 2;
        field.sceneMap.assign(4, 0);
        field.flairList = {0, 0, 0, 0};
        terrain.SetHeightField_Chunk(field);
        LevelSetTerrainChunkInfoMsg info;
        info.chunkIndex = static_cast<int32_t>(index);
        info.colourMapSize = 2;
        info.colourMap.assign(16, 128);
        info.blendMapSize = 4;
        info.blendMap.assign(64, 0);
        info.shadowMap.assign(16, 0);
        info.textureIndexMap.assign(4, 0);
        terrain.SetTerrainChunkInfo(info);
    }
}
