#pragma once

#include "kyninterface/BaseMessage.h"

#include <string>

// Flushes one file from the physics cache; answers whether an entry was removed.
class ResMgrMsg11016 : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11016;
    ResMgrMsg11016() : BaseMessage(kID) {}

    std::string fileName;
    bool removed = false;
};
