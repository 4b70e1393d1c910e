#pragma once

#include "bricklib/ConnectionField.h"
#include "bricklib/ConnectionFieldPlanar.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/RefPointer.h"
#include "src/FieldGeometry.h"

#include <cmath>

namespace BRIK::FieldTest
{

using FieldRef = RefPointer<ConnectionField>;
using PlanarRef = RefPointer<ConnectionFieldPlanar>;

using FieldGeometry::Pi;
inline constexpr float Degree = Pi / 180.0f;

inline Matrix3D At(float x, float y, float z)
{
    return Matrix3D::Translation(Vector3(x, y, z));
}

// A frame turned about a world axis, then moved.
inline Matrix3D Turned(const Vector3& axis, float angle,
                       const Vector3& translation = Vector3(0.0f, 0.0f, 0.0f))
{
    Matrix3D m = Matrix3D::RotationAxisAngle(axis, angle);
    m.SetTranslation(translation);
    return m;
}

// A lattice placed with its origin on lattice point (x, y) of the identity frame, turned by quarter turns the
// way Snap turns them (x axis towards +Z).
inline Matrix3D OnLattice(int x, int y, int quarterTurns = 0)
{
    Matrix3D m = Matrix3D::RotationY(-static_cast<float>(quarterTurns) * Pi / 2.0f);
    m.SetTranslation(Vector3(0.4f * static_cast<float>(x), 0.0f, 0.4f * static_cast<float>(y)));
    return m;
}

using FieldGeometry::AxisX;
using FieldGeometry::AxisY;
using FieldGeometry::AxisZ;

} // namespace BRIK::FieldTest
