/*
 * Holds one counted reference on a geometry while a placed solid points to it: the constructors
 * add one, assignment trades one for another and the destructor gives it back, with a null
 * geometry allowed throughout.
 */
#include "bricklib/HavokPhysicsPlacedGeometry.h"

#include "bricklib/HavokPhysicsGeometry.h"
#include "bricklib/HavokPhysicsPrimitiveElement.h"

namespace BRIK
{

HavokPhysicsPlacedGeometry::HavokPhysicsPlacedGeometry(HavokPhysicsGeometry* geometry_,
                                                       const Matrix3D& placement_, uint32_t index_,
                                                       HavokPhysicsPrimitiveElement* owner_)
    : HavokShapeUserData(kPlacedGeometry, owner_), placement(placement_), geometry(geometry_), index(index_),
      owner(owner_)
{
    if (geometry)
        geometry->AddRef();
}

HavokPhysicsPlacedGeometry::HavokPhysicsPlacedGeometry(const HavokPhysicsPlacedGeometry& other)
    : HavokShapeUserData(other), placement(other.placement), geometry(other.geometry),
      included(other.included), index(other.index), owner(other.owner)
{
    if (geometry)
        geometry->AddRef();
}

HavokPhysicsPlacedGeometry& HavokPhysicsPlacedGeometry::operator=(const HavokPhysicsPlacedGeometry& other)
{
    if (this == &other)
        return *this;
    // The new geometry gains its reference before the old one loses its own. If both objects share
    // a geometry, its count goes up and back down, where the other order could drop it to zero and
    // destroy it while still in use.
    if (other.geometry)
        other.geometry->AddRef();
    if (geometry)
        geometry->Release();
    HavokShapeUserData::operator=(other);
    placement = other.placement;
    geometry = other.geometry;
    included = other.included;
    index = other.index;
    owner = other.owner;
    return *this;
}

HavokPhysicsPlacedGeometry::~HavokPhysicsPlacedGeometry()
{
    if (geometry)
        geometry->Release();
}

} // namespace BRIK
