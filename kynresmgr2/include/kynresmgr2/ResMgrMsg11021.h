#pragma once

#include "kyninterface/BaseMessage.h"

#include <string>

// Asks whether a file of the resource folder exists, in the player's locale variant or as named.
class ResMgrMsg11021 : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11021;
    ResMgrMsg11021() : BaseMessage(kID) {}

    std::string fileName;
    std::string resolvedName;
    void* unused = nullptr;
    bool found = false;
};
