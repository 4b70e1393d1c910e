#pragma once

#include "kyninterface/BaseMessage.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "platform/engine/NiPointer.h"

#include <string>

// Reads a whole file of the resource folder at once, in the player's locale variant when one exists; the
// data stays null when nothing could be read.
class ResMgrOpenFileMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11010;
    ResMgrOpenFileMsg() : BaseMessage(kID) {}

    std::string fileName;
    // The answer: the path that was read, relative to the resource folder.
    std::string resolvedName;
    NiPointer<ResMgrFileData> data;
};
