#pragma once

#include "bricklib/ConnectionTypes.h"

namespace BRIK
{

class ConnectionField;
class PrimitiveElement;

// One found connection between a field of element A (the one being placed) and a field of element B (the
// one in the scene), with the engaged (feature of A, feature of B) pairs. Pointers are not counted.
struct PrimitiveConnectionInfo
{
    PrimitiveElement* elementA = nullptr;
    PrimitiveElement* elementB = nullptr;
    ConnectionField* fieldA = nullptr;
    ConnectionField* fieldB = nullptr;
    PointPairList pairs;
};

} // namespace BRIK
