#pragma once

#include "bricklib/IUnknown.h"

namespace BRIK
{

// One collision solid shared by every brick shape of the same size; its dimensions stay inside the physics.
class PhysicsGeometry : public IUnknown
{
};

} // namespace BRIK
