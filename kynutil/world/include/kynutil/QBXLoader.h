#pragma once

#include "gamemessages/GameIds.h"
#include "kynruzadezoreru/ModelBrickRecord.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One brick of a loaded model with the values its users keep while they create brick objects from it.
struct BrickListEntry
{
    ModelBrickRecord brick;
    int32_t entryValue = 10;
    float entryTime = 0.0f;
    // Set by the users once they created the brick's object, whose id they keep beside it.
    bool created = false;
    KYNOBJID objectID = 0;
};

// Turns a model file into a flat list of bricks, read by the build mode, that game code can count or spawn.
class QBXLoader
{
public:
    static constexpr float kSpawnDistance = 20.0f;
    static constexpr uint32_t kSpawnDelayMs = 1500;

    // Clears the list first.
    bool Load(const std::string& path);
    // False (list unchanged) for a missing, unreadable or empty file.
    bool ParseFile(const std::string& path);
    // Replaces the list with the bricks the build mode reads from the bytes; its found flag is the result.
    bool InitBrickList(const std::vector<uint8_t>& fileBytes);
    std::map<int32_t, int32_t> CountBricksByDesign() const;
    // Creates every brick of the model 20 units along +x from the local player's character, each after
    // 1,500 ms.
    void spawnQBXML(const std::string& path);

    const std::vector<BrickListEntry>& GetBrickList() const { return mBricks; }

private:
    std::vector<BrickListEntry> mBricks;
};
