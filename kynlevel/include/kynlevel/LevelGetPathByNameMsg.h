#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>
#include <string>

class LevelPath;

// Asks the level interface for the path of the current zone with the name; the path stays null when none has
// it.
class LevelGetPathByNameMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 7195;
    LevelGetPathByNameMsg() : BaseMessage(kID) {}

    std::u16string name;
    const LevelPath* path = nullptr;
};
