#pragma once

#include "kyninterface/BaseMessage.h"

// Base of every physics message: the physics world it concerns.
class BasePhysicsMessage : public BaseMessage
{
public:
    explicit BasePhysicsMessage(uint32_t id) : BaseMessage(id) {}

    uint32_t worldIndex = 0;
};
