#pragma once

#include "bricklib/Matrix3D.h"

#include "platform/physics/hkTransform.h"

namespace BRIK
{

// The kit's transform of a library matrix: position (m12, m13, m14), rotation columns the rows (m0, m1, m2),
// (m4, m5, m6), (m8, m9, m10) taken as a quaternion, as kit bodies take their rotation.
hkTransform ToKitTransform(const Matrix3D& m);
// The same rotation kept as a matrix (for shapes placed by the transform).
hkTransform ToKitPlacement(const Matrix3D& m);
// The reverse: rotation columns as rows 0-2 with 0 in the fourth column, position as row 3 with 1 in m15.
Matrix3D FromKitTransform(const hkTransform& t);
inline hkVector4 ToKitVector(const Vector3& v)
{
    return hkVector4(v.x, v.y, v.z);
}

} // namespace BRIK
