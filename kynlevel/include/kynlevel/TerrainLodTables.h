#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The 16 level-of-detail index lists of one terrain chunk over its own height samples, with the per-sample
// masks saying which levels use a sample (bit t: level t). Each list numbers only its own level's samples, in
// ascending sample order.
struct TerrainLodTables
{
    static constexpr int kLevels = 16;

    std::array<uint16_t, kLevels> indexCounts = {};
    std::array<std::vector<uint16_t>, kLevels> indexLists;
    // One mask per sample (rows × samples per row), empty when the chunk has none.
    std::vector<uint16_t> vertexMasks;
    std::array<uint16_t, kLevels> vertexCounts = {};
};
