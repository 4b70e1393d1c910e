#pragma once

#include "bricklib/Object.h"

namespace BRIK
{

// The joint between two primitive rigid elements, made of the primitive connections between their
// elements. The rigid structure's connecting and splitting give it its ends, members and joint; the scene
// elements only hold it in their connection maps.
class PrimitiveRigidConnection : public Object
{
};

} // namespace BRIK
