#pragma once

#include "kyninterface/BaseMessage.h"

// Asks the input interface for this frame's mouse movement.
class InputMsg6009 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 6009;
    InputMsg6009() : BaseMessage(kID) {}

    int32_t dx = 0;
    int32_t dy = 0;
    int32_t dz = 0;
    // Asks for the movement even while the interface holds its mouse flag.
    bool ignoreMouseFlag = false;
    bool mouseFlag = false;
};
