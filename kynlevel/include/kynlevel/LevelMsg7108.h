#pragma once

#include "kyninterface/BaseMessage.h"

// Asks the level interface for the terrain height at a point.
class LevelMsg7108 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 7108;
    LevelMsg7108() : BaseMessage(kID) {}

    float x = 0.0f;
    float z = 0.0f;
    float height = 0.0f;
};
