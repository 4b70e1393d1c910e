/*
 * Creates connection fields from a numeric type and hands the caller an owning raw pointer, or
 * null when the request is refused or memory runs out. Planar fields are built in two stages,
 * construction and then sizing, with a unique_ptr holding the field in between. The other kinds
 * are complete once constructed, and of those the axle alone has its type checked here.
 */
#include "bricklib/ConnectionFieldCreation.h"

#include "bricklib/ConnectionFieldAxle.h"
#include "bricklib/ConnectionFieldBall.h"
#include "bricklib/ConnectionFieldFixed.h"
#include "bricklib/ConnectionFieldHinge.h"
#include "bricklib/ConnectionFieldRail.h"
#include "bricklib/ConnectionFieldSlider.h"
#include "bricklib/ConnectionKindTables.h"
#include "bricklib/CustomPlanarConnectionField.h"
#include "bricklib/KnobArrayConnectionField.h"
#include "bricklib/NoTubeArrayConnectionField.h"
#include "bricklib/SecondaryPinArrayConnectionField.h"
#include "bricklib/SecondaryPinConnectionField.h"
#include "bricklib/TubeArrayConnectionField.h"
#include "bricklib/TubeConnectionField.h"
#include "bricklib/TubeRibArrayConnectionField.h"
#include "bricklib/VexilKnobArrayConnectionField.h"

#include <memory>
#include <new>

namespace BRIK
{

namespace
{

// The nothrow form turns a failed allocation of the object into an empty pointer. Ownership is
// held through the base class, so ConnectionFieldPlanar needs a virtual destructor for the derived
// object to be destroyed properly.
template <class T> std::unique_ptr<ConnectionFieldPlanar> Make(const Matrix3D& transformation, int32_t type)
{
    return std::unique_ptr<ConnectionFieldPlanar>(new (std::nothrow) T(transformation, type));
}

// A type without a case gives null, the same result as a failed allocation, so callers cannot tell
// the two apart. Types 22 and 23 share one class and differ in the type value passed to it.
std::unique_ptr<ConnectionFieldPlanar> NewPlanarField(const Matrix3D& transformation, int32_t type)
{
    switch (type)
    {
    case 3:
        return Make<KnobArrayConnectionField>(transformation, type);
    case 5:
        return Make<VexilKnobArrayConnectionField>(transformation, type);
    case 10:
        return Make<TubeRibArrayConnectionField>(transformation, type);
    case 12:
        return Make<TubeArrayConnectionField>(transformation, type);
    case 14:
        return Make<SecondaryPinArrayConnectionField>(transformation, type);
    case 16:
        return Make<SecondaryPinConnectionField>(transformation, type);
    case 18:
        return Make<TubeConnectionField>(transformation, type);
    case 20:
        return Make<NoTubeArrayConnectionField>(transformation, type);
    case 22:
    case 23:
        return Make<CustomPlanarConnectionField>(transformation, type);
    default:
        return nullptr;
    }
}

} // namespace

ConnectionFieldPlanar* CreatePlanarField(const Matrix3D& transformation, int32_t type, uint32_t width,
                                         uint32_t height)
{
    // The size is checked before anything is allocated, so an invalid lattice costs nothing.
    if (!ConnectionFieldPlanar::IsLatticeSizeValid(width, height))
        return nullptr;
    std::unique_ptr<ConnectionFieldPlanar> field = NewPlanarField(transformation, type);
    if (!field)
        return nullptr;
    // SetSize may need memory of its own. If it throws bad_alloc, the field is destroyed by its
    // unique_ptr and the caller sees null; other exceptions pass through, with the field still
    // freed.
    try
    {
        field->SetSize(width, height);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    // Ownership leaves the unique_ptr here, after sizing has succeeded, so a half-built field is
    // never returned.
    return field.release();
}

ConnectionField* CreateHingeField(const Matrix3D& transformation, int32_t type, bool oriented)
{
    return new (std::nothrow) ConnectionFieldHinge(transformation, type, oriented);
}

// The unsigned cast lets one comparison cover both ends of the range: -1 becomes 4294967295 and
// fails it like any type that is too large.
ConnectionField* CreateAxleField(const Matrix3D& transformation, int32_t type, float length, bool startCapped,
                                 bool endCapped, bool grapping)
{
    // The type indexes the axle table, so anything outside it (negative ones included) is refused.
    if (static_cast<uint32_t>(type) >= AxleTypeCount)
        return nullptr;
    return new (std::nothrow)
        ConnectionFieldAxle(transformation, type, length, startCapped, endCapped, grapping);
}

ConnectionField* CreateBallField(const Matrix3D& transformation, int32_t type)
{
    return new (std::nothrow) ConnectionFieldBall(transformation, type);
}

// An axes value of 1 makes the field align its Y axis alone; with any other value it matches the X
// axis too.
ConnectionField* CreateFixedField(const Matrix3D& transformation, int32_t type, int32_t axes)
{
    return new (std::nothrow) ConnectionFieldFixed(transformation, type, axes);
}

ConnectionField* CreateRailField(const Matrix3D& transformation, int32_t type, float length)
{
    return new (std::nothrow) ConnectionFieldRail(transformation, type, length);
}

ConnectionField* CreateSliderField(const Matrix3D& transformation, int32_t type, float length,
                                   bool startCapped, bool endCapped)
{
    return new (std::nothrow) ConnectionFieldSlider(transformation, type, length, startCapped, endCapped);
}

} // namespace BRIK
