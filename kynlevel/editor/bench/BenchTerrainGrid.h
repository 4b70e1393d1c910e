#pragma once

// The default terrain's grid for the terrain tool's benchmarks: 10 x 10 chunks of 65 x 65 samples at spacing
// 3.2, colour maps 32 x 32 and blend maps 128 x 128, the next column along z and the next grid row along x.

#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevel/TerrainManager.h"

#include <cstdint>

namespace BenchTerrainGrid
{
constexpr uint32_t kChunksASide = 10;
constexpr uint32_t kSamples = 65;
constexpr float kSpacing = 3.2f;
constexpr uint32_t kColourSize = 32;
constexpr uint32_t kBlendSize = 128;

// Each chunk's heights, colour bytes and blend bytes from (chunk index, element index).
template <typename Height, typename ColourByte, typename BlendByte>
void Load(TerrainManager& terrain, Height height, ColourByte colourByte, BlendByte blendByte)
{
    LevelInitTerrainChunksMsg init;
    init.chunkCount = kChunksASide * kChunksASide;
    init.chunksAcross = init.chunksDown = kChunksASide;
    terrain.InitTerrainChunks(init);
    const float extent = static_cast<float>(kSamples - 1) * kSpacing;
    for (uint32_t index = 0; index < kChunksASide * kChunksASide; ++index)
    {
        LevelSetHeightFieldChunkMsg field;
        field.chunkIndex = static_cast<int32_t>(index);
        field.samplesPerRow = field.rows = kSamples;
        field.spacing = kSpacing;
        field.originX = extent * static_cast<float>(index / kChunksASide);
        field.originZ = extent * static_cast<float>(index % kChunksASide);
        for (uint32_t s = 0; s < kSamples * kSamples; ++s)
            field.heights.push_back(height(index, s));
        field.colourMapSize = kColourSize;
        field.sceneMap.assign(size_t{kColourSize} * kColourSize, 0);
        field.flairList = {0, 0, 0, 0};
        terrain.SetHeightField_Chunk(field);
        LevelSetTerrainChunkInfoMsg info;
        info.chunkIndex = static_cast<int32_t>(index);
        info.colourMapSize = kColourSize;
        for (uint32_t t = 0; t < kColourSize * kColourSize * 4; ++t)
            info.colourMap.push_back(colourByte(index, t));
        info.blendMapSize = kBlendSize;
        for (uint32_t t = 0; t < kBlendSize * kBlendSize * 4; ++t)
            info.blendMap.push_back(blendByte(index, t));
        info.shadowMap.assign(size_t{kBlendSize} * kBlendSize, 255);
        info.textureIndexMap.assign(size_t{kBlendSize} * kBlendSize / 4, 0);
        terrain.SetTerrainChunkInfo(info);
    }
}
} // namespace BenchTerrainGrid
