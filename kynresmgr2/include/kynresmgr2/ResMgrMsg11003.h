#pragma once

#include "gamemessages/KynZoneID.h"
#include "kyninterface/BaseMessage.h"

#include <cstdint>
#include <string>

// Asks the resource manager to read one scene file of a zone on its loading thread; the scene's content comes
// back to the level interface as LevelAddSceneToZoneMsg, its trigger file read on the same thread.
class ResMgrMsg11003 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11003;
    ResMgrMsg11003() : BaseMessage(kID) {}

    KynZoneID zoneID;
    uint64_t sceneID = ~uint64_t{0};
    std::string sceneFileName;
    // The zone folder followed by the scene file name.
    std::string sceneFilePath;
    bool loadFlag = false;
};
