#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/BaseMessage.h"

#include <cstdint>
#include <string>

class ResMgrMsg11005;

// Builds a rigid body from a physics file already in memory, at once; the answer is null when none was made.
class ResMgrLoadRigidBodyHKXMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11035;
    ResMgrLoadRigidBodyHKXMsg() : BaseMessage(kID) {}

    KYNOBJID ownerID = 0;
    std::string fileName;
    const uint8_t* fileBuffer = nullptr;
    // -1 when no file data arrived.
    int32_t fileSize = 0;
    const ResMgrMsg11005* parameters = nullptr;
    // The answer, owned by the sender once set.
    void* rigidBody = nullptr;
};
