#pragma once

#include "bricklib/IUnknown.h"

class hkpConvexShape;

namespace BRIK
{

// The kit face of a geometry: the kit shape of its solid.
class HavokPhysicsGeometry : public IUnknown
{
public:
    // A shape the caller may take references to; the geometry keeps its own.
    virtual hkpConvexShape* GetShape() = 0;
};

} // namespace BRIK
