#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Asks the level manager to unload the current zone (mode 2).
class LevelUnloadCurrentZoneMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 7184;
    static constexpr int32_t kModeUnload = 2;
    LevelUnloadCurrentZoneMsg() : BaseMessage(kID) {}

    int32_t mode = 0;
};
