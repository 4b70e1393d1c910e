#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Makes the world editor's front refresh its scene view from the level interface.
class UIMsg14059 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14059;
    UIMsg14059() : BaseMessage(kID) {}

    uint64_t id1 = ~uint64_t{0};
    uint64_t id2 = ~uint64_t{0};
};
