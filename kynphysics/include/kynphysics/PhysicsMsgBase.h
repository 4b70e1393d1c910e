#pragma once

#include "kyninterface/BasePhysicsMessage.h"

// Every physics interface message starts with the world slot it addresses.
using PhysicsMsgBase = BasePhysicsMessage;
