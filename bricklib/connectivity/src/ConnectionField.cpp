/*
 * Supplies the shared base of the connection fields: it stores placement, family and type, and
 * gives neutral defaults for optional operations, such as the knob calls that planar fields
 * override.
 */
#include "bricklib/ConnectionField.h"

namespace BRIK
{

ConnectionField::ConnectionField(const Matrix3D& transformation, ConnectionFieldFamily family, int32_t type)
    : m_transformation(transformation), m_family(family), m_type(type)
{
}

ConnectionResult ConnectionField::GetRotationAngle(const Matrix3D&, const ConnectionField&, const Matrix3D&,
                                                   const Vector3&, const Vector3&, const Vector3&,
                                                   float&) const
{
    // The angle output is left unwritten, so a caller must look at the result before reading it.
    return ConnectionResult::None;
}

void ConnectionField::ApplyKnobStates(const KnobStateTable&) {}

void ConnectionField::SetKnobMark(bool) {}

ConnectionField* ConnectionField::StoreClone(ConnectionField* copy, ConnectionField** out)
{
    // A null copy is stored as well, so a failed clone also clears the caller's pointer.
    if (out)
        *out = copy;
    return copy;
}

} // namespace BRIK
