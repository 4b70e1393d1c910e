#pragma once

#include "platform/engine/NiPoint3.h"

// A 3x3 rotation (or scale) matrix, stored rows first; it turns a column vector: v' = M * v.
// Rotations turn counter-clockwise about their axis when looking down it towards the origin.
class NiMatrix3
{
public:
    float m_pEntry[3][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};

    static const NiMatrix3 ZERO;
    static const NiMatrix3 IDENTITY;

    constexpr NiMatrix3() = default;
    // Builds the matrix from its three columns.
    NiMatrix3(const NiPoint3& col0, const NiPoint3& col1, const NiPoint3& col2);

    float GetEntry(int row, int col) const { return m_pEntry[row][col]; }
    void SetEntry(int row, int col, float value) { m_pEntry[row][col] = value; }
    NiPoint3 GetRow(int row) const;
    void SetRow(int row, const NiPoint3& value);
    NiPoint3 GetCol(int col) const;
    void SetCol(int col, const NiPoint3& value);

    void MakeIdentity() { *this = IDENTITY; }
    void MakeXRotation(float angle);
    void MakeYRotation(float angle);
    void MakeZRotation(float angle);
    // Rotation by angle (radians) about a unit axis.
    void MakeRotation(float angle, const NiPoint3& axis);
    // Rotation about x, then y, then z (M = Rz * Ry * Rx).
    void FromEulerAnglesXYZ(float x, float y, float z);
    // The angles FromEulerAnglesXYZ would take; false when y is at +/-90 degrees (x then carries the rest).
    bool ToEulerAnglesXYZ(float& x, float& y, float& z) const;
    // Yaw first: rotation about y, then x, then z (M = Rz * Rx * Ry), so that a turn on the ground is the
    // first angle alone whatever tilt follows it.
    void FromEulerAnglesYXZ(float y, float x, float z);
    // The angles FromEulerAnglesYXZ would take; false when x is at +/-90 degrees (y then carries the rest).
    bool ToEulerAnglesYXZ(float& y, float& x, float& z) const;

    bool operator==(const NiMatrix3& o) const;
    bool operator!=(const NiMatrix3& o) const { return !(*this == o); }
    NiMatrix3 operator*(const NiMatrix3& o) const;
    NiMatrix3 operator*(float s) const;
    NiPoint3 operator*(const NiPoint3& p) const;
    NiMatrix3 Transpose() const;
    // The general inverse; false (and the input unchanged) when the matrix is singular.
    bool Inverse(NiMatrix3& out) const;
    // Re-orthonormalises a rotation that drifted after many products.
    void Reorthogonalize();
};
