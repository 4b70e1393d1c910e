#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// The physics values of a physics-file request: where the body goes and what shape it takes.
class ResMgrMsg11005 : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11005;
    static constexpr int32_t kCharacterFile = 0;
    static constexpr int32_t kRigidBodyFile = 2;
    static constexpr int32_t kPhysicsSystemFile = 3;
    ResMgrMsg11005() : BaseMessage(kID) {}

    float positionX = 0.0f;
    float positionY = 0.0f;
    float positionZ = 0.0f;
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    float rotationZ = 0.0f;
    float rotationW = 1.0f;
    float scale = 1.0f;
    float friction = 0.0f;
    float radius = 0.0f;
    float height = 0.0f;
    float radius2 = 0.0f;
    // A character's speed, jump, double jump, air speed and jump air speed (the size is then its height,
    // radius and maximum slope).
    float characterSpeed = 0.0f;
    float characterJump = 0.0f;
    float characterDoubleJump = 0.0f;
    float characterAirSpeed = 0.0f;
    float characterJumpAirSpeed = 0.0f;
    uint8_t isStatic = 0;
    uint8_t flag = 1;
    int32_t fileKind = kRigidBodyFile;
    int32_t shapeType = 0;
};
