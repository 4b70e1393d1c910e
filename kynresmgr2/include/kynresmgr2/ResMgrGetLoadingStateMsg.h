#pragma once

#include "kyninterface/BaseMessage.h"

#include <string>

// Asks for the name of the asset being downloaded or loaded now; empty when none.
class ResMgrGetLoadingStateMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11027;
    ResMgrGetLoadingStateMsg() : BaseMessage(kID) {}

    std::string loadingState;
};
