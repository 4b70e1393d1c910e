/*
 * Answers interface queries for the box and sphere geometries, handing out one of two base
 * pointers with a reference added.
 */
#include "bricklib/HavokPoolGeometry.h"

#include "bricklib/InterfaceId.h"
#include "bricklib/PhysicsGeometryBox.h"
#include "bricklib/PhysicsGeometrySphere.h"

namespace BRIK
{

template <class Public>
int32_t HavokPoolGeometry<Public>::AnswerGeometryQuery(const InterfaceId& kindId, const InterfaceId& id,
                                                       void** out)
{
    if (!out)
        return IUnknown::kFail;
    if (InterfaceIdEquals(id, PhysicsGeometryInterfaceId()) || InterfaceIdEquals(id, kindId))
        *out = static_cast<Public*>(this);
    else if (InterfaceIdEquals(id, HavokPhysicsGeometryInterfaceId()))
        *out = static_cast<HavokPhysicsGeometry*>(this);
    else
    {
        *out = nullptr;
        return IUnknown::kFail;
    }
    // Both failing paths have returned by now, so a reference is added just when the caller
    // receives a pointer to release later.
    AddRef();
    return IUnknown::kOk;
}

// The template body is in this source file, so a geometry type used elsewhere needs its
// instantiation here.
template class HavokPoolGeometry<PhysicsGeometryBox>;
template class HavokPoolGeometry<PhysicsGeometrySphere>;

} // namespace BRIK
