#pragma once

#include "kyninterface/BaseMessage.h"

// Releases the cached physics resources; the physics interface sends it when it is last stopped.
class ResMgrDumpPhysicsResourcesMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11034;
    ResMgrDumpPhysicsResourcesMsg() : BaseMessage(kID) {}
};
