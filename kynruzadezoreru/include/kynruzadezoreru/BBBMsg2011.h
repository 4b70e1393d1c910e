#pragma once

#include "kyninterface/BaseMessage.h"
#include "kynruzadezoreru/BBBBrickRecord.h"

#include <cstdint>
#include <vector>

// Asks the build mode for the bricks of a model file's bytes, in model order.
class BBBMsg2011 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 2011;
    BBBMsg2011() : BaseMessage(kID) {}

    std::vector<uint8_t> fileBytes;
    std::vector<BBBBrickRecord> bricks;
    bool success = false;
};
