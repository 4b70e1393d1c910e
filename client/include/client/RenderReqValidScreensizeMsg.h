#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Asks the render interface for the nearest valid size of a window rectangle being dragged.
class RenderReqValidScreensizeMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 10065;

    RenderReqValidScreensizeMsg() : BaseMessage(kID) {}

    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t validHeight = 0;
    int32_t validWidth = 0;
    int32_t edge = 0;
};
