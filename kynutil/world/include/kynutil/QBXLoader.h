#pragma once

#include "kynutil/BrickInfo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class KYNInterfaceTable;

// The older name of a brick of the list.
using BrickListEntry = BrickInfo;

// Turns a model file into a flat list of bricks, read by the build mode, that game code can count or spawn.
class QBXLoader
{
public:
    static constexpr float kSpawnDistance = 20.0f;
    static constexpr uint32_t kSpawnDelayMs = 1500;

    // Clears the list first.
    bool Load(const std::string& path);
    // False (list unchanged) for a missing, unreadable or empty file. Null table: the process's.
    bool ParseFile(const std::string& path, KYNInterfaceTable* table = nullptr);
    // Replaces the list with the bricks the build mode reads from the bytes; its found flag is the result.
    // Null table: the process's.
    bool InitBrickList(const std::vector<uint8_t>& fileBytes, KYNInterfaceTable* table = nullptr);
    std::map<int32_t, int32_t> CountBricksByDesign() const;
    // Creates every brick of the model 20 units along +x from the local player's character, each after
    // 1,500 ms.
    void spawnQBXML(const std::string& path);

    const BrickInfoList& GetBrickList() const { return mBricks; }
    BrickInfoList& GetBrickList() { return mBricks; }

private:
    BrickInfoList mBricks;
};
