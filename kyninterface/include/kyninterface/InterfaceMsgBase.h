#pragma once

// Everything an interface message class derives from.
#include "kyninterface/BaseCameraMessage.h"
#include "kyninterface/BaseMessage.h"
#include "kyninterface/BasePhysicsMessage.h"
