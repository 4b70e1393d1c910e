#pragma once

#include "bricklib/Object.h"

namespace BRIK
{

// The joint between two rigid elements, with its physics connection when it is not rigid. The rigid
// structure's connecting and splitting give it its ends, members and joint; the scene elements only hold it
// in their connection maps.
class RigidConnection : public Object
{
};

} // namespace BRIK
