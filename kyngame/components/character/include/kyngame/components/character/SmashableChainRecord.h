#pragma once

#include <array>
#include <cstdint>
#include <vector>

// One level of a smashable chain: the loot and currency it grants, the smashes that finish it and the
// seconds it may take once begun (0: no limit).
struct SmashableChainLevel
{
    int32_t lootMatrixID = 0;
    int32_t rarityTableIndex = 0;
    int32_t currencyIndex = 0;
    int32_t currencyLevel = 0;
    int32_t smashCount = 0;
    int32_t timeLimit = 0;
};

// A bonus streak climbed by smashing objects of its target templates, through exactly four levels.
struct SmashableChainRecord
{
    static constexpr int32_t kLevels = 4;

    bool continuous = false;
    int32_t id = 0;
    std::vector<int32_t> targetTemplates;
    std::array<SmashableChainLevel, kLevels> levels{};
};
