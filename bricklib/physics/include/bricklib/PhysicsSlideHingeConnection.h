#pragma once

#include "bricklib/PhysicsConnection.h"

namespace BRIK
{

// A joint that both slides and turns; the scene core never asks for one.
class PhysicsSlideHingeConnection : public PhysicsConnection
{
};

} // namespace BRIK
