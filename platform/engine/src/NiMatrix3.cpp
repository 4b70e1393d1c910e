/*
 * A 3 x 3 float matrix indexed [row][column] that multiplies column vectors from the left, so in a
 * product the rightmost factor acts first. The rotation builders, the Euler conversions and
 * Reorthogonalize all assemble their result from columns or products under that convention. Angles
 * are in radians.
 */
#include "platform/engine/NiMatrix3.h"

#include <cmath>

constinit const NiMatrix3 NiMatrix3::ZERO;
// Only the diagonal is written; the rest relies on the default constructor's zeros. Being
// constinit, both constants are ready before any dynamic initialiser runs.
constinit const NiMatrix3 NiMatrix3::IDENTITY = []
{
    NiMatrix3 identity;
    for (int i = 0; i < 3; ++i)
    {
        identity.m_pEntry[i][i] = 1.0f;
    }
    return identity;
}();

NiMatrix3::NiMatrix3(const NiPoint3& col0, const NiPoint3& col1, const NiPoint3& col2)
{
    SetCol(0, col0);
    SetCol(1, col1);
    SetCol(2, col2);
}

NiPoint3 NiMatrix3::GetRow(int row) const
{
    return NiPoint3(m_pEntry[row][0], m_pEntry[row][1], m_pEntry[row][2]);
}

void NiMatrix3::SetRow(int row, const NiPoint3& value)
{
    m_pEntry[row][0] = value.x;
    m_pEntry[row][1] = value.y;
    m_pEntry[row][2] = value.z;
}

NiPoint3 NiMatrix3::GetCol(int col) const
{
    return NiPoint3(m_pEntry[0][col], m_pEntry[1][col], m_pEntry[2][col]);
}

void NiMatrix3::SetCol(int col, const NiPoint3& value)
{
    m_pEntry[0][col] = value.x;
    m_pEntry[1][col] = value.y;
    m_pEntry[2][col] = value.z;
}

// The arguments below are columns, the images of the axes. A positive quarter turn takes y to z;
// about Y it takes z to x, and about Z x to y.
void NiMatrix3::MakeXRotation(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *this = NiMatrix3(NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, c, s), NiPoint3(0.0f, -s, c));
}

void NiMatrix3::MakeYRotation(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *this = NiMatrix3(NiPoint3(c, 0.0f, -s), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(s, 0.0f, c));
}

void NiMatrix3::MakeZRotation(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *this = NiMatrix3(NiPoint3(c, s, 0.0f), NiPoint3(-s, c, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
}

// The axis must have unit length, as it is not normalised here. A quarter turn about (0, 0, 1)
// gives the same matrix as MakeZRotation.
void NiMatrix3::MakeRotation(float angle, const NiPoint3& axis)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    m_pEntry[0][0] = t * x * x + c;
    m_pEntry[0][1] = t * x * y - s * z;
    m_pEntry[0][2] = t * x * z + s * y;
    m_pEntry[1][0] = t * x * y + s * z;
    m_pEntry[1][1] = t * y * y + c;
    m_pEntry[1][2] = t * y * z - s * x;
    m_pEntry[2][0] = t * x * z - s * y;
    m_pEntry[2][1] = t * y * z + s * x;
    m_pEntry[2][2] = t * z * z + c;
}

// Turns about X first, then Y, then Z.
void NiMatrix3::FromEulerAnglesXYZ(float x, float y, float z)
{
    NiMatrix3 rx, ry, rz;
    rx.MakeXRotation(x);
    ry.MakeYRotation(y);
    rz.MakeZRotation(z);
    *this = rz * ry * rx;
}

bool NiMatrix3::ToEulerAnglesXYZ(float& x, float& y, float& z) const
{
    // With M = Rz * Ry * Rx the bottom-left entry is -sin(y).
    const float sy = -m_pEntry[2][0];
    // At y = +/-90 degrees the X and Z turns share one axis and only their combination is known.
    // The comparison also catches entries that rounding pushed past 1, for which asin has no
    // result.
    if (sy >= 1.0f || sy <= -1.0f)
    {
        y = sy > 0.0f ? 1.57079632679f : -1.57079632679f;
        z = 0.0f;
        // With z set to 0, x takes both turns: x = 50 and z = 20 degrees come back as x = 30 at y
        // = +90, and as 70 at y = -90. The angles still rebuild the matrix; false only says they
        // are not unique.
        x = std::atan2(sy * m_pEntry[0][1], m_pEntry[1][1]);
        return false;
    }
    y = std::asin(sy);
    // asin keeps y within +/-90 degrees, so cos(y) is positive and cancels out of both quotients.
    x = std::atan2(m_pEntry[2][1], m_pEntry[2][2]);
    z = std::atan2(m_pEntry[1][0], m_pEntry[0][0]);
    return true;
}

// Turns about Y first, then X, then Z.
void NiMatrix3::FromEulerAnglesYXZ(float y, float x, float z)
{
    NiMatrix3 rx, ry, rz;
    rx.MakeXRotation(x);
    ry.MakeYRotation(y);
    rz.MakeZRotation(z);
    *this = rz * rx * ry;
}

bool NiMatrix3::ToEulerAnglesYXZ(float& y, float& x, float& z) const
{
    // With M = Rz * Rx * Ry the bottom-middle entry is sin(x).
    const float sx = m_pEntry[2][1];
    if (sx >= 1.0f || sx <= -1.0f)
    {
        // The top row is then (cos(y +/- z), 0, sin(y +/- z)): z is folded into y.
        x = sx > 0.0f ? 1.57079632679f : -1.57079632679f;
        z = 0.0f;
        y = std::atan2(m_pEntry[0][2], m_pEntry[0][0]);
        return false;
    }
    x = std::asin(sx);
    y = std::atan2(-m_pEntry[2][0], m_pEntry[2][2]);
    z = std::atan2(-m_pEntry[0][1], m_pEntry[1][1]);
    return true;
}

// Exact comparison with no tolerance; a matrix holding a NaN does not equal itself.
bool NiMatrix3::operator==(const NiMatrix3& o) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m_pEntry[r][c] != o.m_pEntry[r][c])
                return false;
    return true;
}

NiMatrix3 NiMatrix3::operator*(const NiMatrix3& o) const
{
    NiMatrix3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m_pEntry[r][c] = m_pEntry[r][0] * o.m_pEntry[0][c] + m_pEntry[r][1] * o.m_pEntry[1][c] +
                                 m_pEntry[r][2] * o.m_pEntry[2][c];
    return out;
}

NiMatrix3 NiMatrix3::operator*(float s) const
{
    NiMatrix3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m_pEntry[r][c] = m_pEntry[r][c] * s;
    return out;
}

NiPoint3 NiMatrix3::operator*(const NiPoint3& p) const
{
    return NiPoint3(GetRow(0).Dot(p), GetRow(1).Dot(p), GetRow(2).Dot(p));
}

NiMatrix3 NiMatrix3::Transpose() const
{
    NiMatrix3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m_pEntry[c][r] = m_pEntry[r][c];
    return out;
}

bool NiMatrix3::Inverse(NiMatrix3& out) const
{
    const NiPoint3 c0 = GetCol(0), c1 = GetCol(1), c2 = GetCol(2);
    // Rows of the inverse are the cross products of the columns, divided by the determinant.
    const NiPoint3 r0 = c1.Cross(c2), r1 = c2.Cross(c0), r2 = c0.Cross(c1);
    const float det = c0.Dot(r0);
    // An absolute limit on the determinant: a uniform scale of 0.00001 has 1e-15 and counts as
    // singular. On false, out is left as it was.
    if (std::fabs(det) < 1e-12f)
        return false;
    NiMatrix3 inv;
    inv.SetRow(0, r0 / det);
    inv.SetRow(1, r1 / det);
    inv.SetRow(2, r2 / det);
    out = inv;
    return true;
}

// The first column keeps its direction and the second only fixes the plane, so those two must not
// be parallel. The third is rebuilt from them, which makes the result right-handed even if the
// matrix mirrored.
void NiMatrix3::Reorthogonalize()
{
    NiPoint3 c0 = GetCol(0), c1 = GetCol(1);
    c0.Unitize();
    NiPoint3 c2 = c0.Cross(c1);
    c2.Unitize();
    // Already of unit length, as the cross product of two perpendicular unit vectors.
    c1 = c2.Cross(c0);
    *this = NiMatrix3(c0, c1, c2);
}
