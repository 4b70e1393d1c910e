/*
 * A 4x4 float matrix stored column by column: element (row, column) is m[4 * column + row], with
 * the translation in m[12] to m[14]. Vectors are columns, so in Multiply(result, a, b) b acts
 * first and a second. The rotation builders fill the upper 3x3 of an identity matrix, while
 * Multiply and Invert work in local buffers and write their target last. That lets a target also
 * be an input, which MakeRelative relies on.
 */
#include "bricklib/Matrix3D.h"

#include "bricklib/FloatMath.h"

#include <cmath>
#include <cstring>

namespace BRIK
{

namespace
{

// Determinants smaller in magnitude than this count as singular. A uniform scale of 0.004 has
// determinant 6.4e-8 and is refused, while 0.005 with 1.25e-7 still inverts.
constexpr float kSingular = 1.1920929e-7f;

void CosSinDouble(float angle, float& c, float& s)
{
    c = static_cast<float>(std::cos(static_cast<double>(angle)));
    s = static_cast<float>(std::sin(static_cast<double>(angle)));
}

// The right-handed turn that carries axis a towards axis b.
Matrix3D PlaneRotation(float angle, int a, int b)
{
    float c, s;
    CosSinDouble(angle, c, s);
    Matrix3D r;
    // Column a receives the image of axis a: c along a itself and s along b. A quarter turn with a
    // = 0 and b = 1 therefore sends (1,0,0) to (0,1,0).
    r.m[4 * a + a] = c;
    r.m[4 * a + b] = s;
    r.m[4 * b + a] = -s;
    r.m[4 * b + b] = c;
    return r;
}

} // namespace

Matrix3D::Matrix3D()
{
    std::memcpy(m, Identity().m, sizeof(m));
}

Matrix3D::Matrix3D(const float elements[16])
{
    std::memcpy(m, elements, sizeof(m));
}

const Matrix3D& Matrix3D::Identity()
{
    static const float elements[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Built through the element constructor, because the default constructor calls Identity and
    // would re-enter this initialisation.
    static const Matrix3D identity(elements);
    return identity;
}

void Matrix3D::Multiply(Matrix3D& result, const Matrix3D& a, const Matrix3D& b)
{
    // Collected here first, since result may be the same object as a or b and their elements are
    // read until the last sum.
    float out[16];
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            float sum = a.m[r] * b.m[4 * c];
            for (int k = 1; k < 4; ++k)
            {
                const float product = a.m[4 * k + r] * b.m[4 * c + k];
                sum += product;
            }
            out[4 * c + r] = sum;
        }
    }
    std::memcpy(result.m, out, sizeof(out));
}

// Returns false for a singular source and leaves this matrix as it was. The source may be this
// matrix itself.
bool Matrix3D::Invert(const Matrix3D& source)
{
    const float* s = source.m;
    float r[16];
    // A bottom row of exactly 0, 0, 0, 1 means an affine matrix, for which inverting the upper 3x3
    // and adjusting the translation is enough.
    if (s[3] == 0.0f && s[7] == 0.0f && s[11] == 0.0f && s[15] == 1.0f)
    {
        const float det = Determinant3(s[0], s[1], s[2], s[4], s[5], s[6], s[8], s[9], s[10]);
        if (std::fabs(det) < kSingular)
            return false;
        const float inv = 1.0f / det;
        auto cofactor = [](float p, float q, float u, float v)
        {
            const float pq = p * q;
            const float uv = u * v;
            return pq - uv;
        };
        r[0] = cofactor(s[5], s[10], s[6], s[9]) * inv;
        r[1] = cofactor(s[2], s[9], s[1], s[10]) * inv;
        r[2] = cofactor(s[1], s[6], s[2], s[5]) * inv;
        r[4] = cofactor(s[6], s[8], s[4], s[10]) * inv;
        r[5] = cofactor(s[0], s[10], s[2], s[8]) * inv;
        r[6] = cofactor(s[2], s[4], s[0], s[6]) * inv;
        r[8] = cofactor(s[4], s[9], s[5], s[8]) * inv;
        r[9] = cofactor(s[1], s[8], s[0], s[9]) * inv;
        r[10] = cofactor(s[0], s[5], s[1], s[4]) * inv;
        r[3] = r[7] = r[11] = 0.0f;
        r[15] = 1.0f;
        for (int row = 0; row < 3; ++row)
        {
            const float x = s[12] * r[row];
            const float y = s[13] * r[4 + row];
            const float z = s[14] * r[8 + row];
            // The inverse must undo the translation after the inverted 3x3 has acted on it, hence
            // the negated product. A scale of 2 with translation (4,0,0) inverts to a scale of 0.5
            // with translation (-2,0,0): 1 maps to 6, and 6 * 0.5 - 2 is 1 again.
            r[12 + row] = -(x + y + z);
        }
    }
    else
    {
        const float det = Determinant4(s);
        if (std::fabs(det) < kSingular)
            return false;
        const float inv = 1.0f / det;
        // Element (i, j) of the result is the cofactor (j, i) over the determinant.
        for (int i = 0; i < 4; ++i)
        {
            for (int j = 0; j < 4; ++j)
            {
                float minor[9];
                int n = 0;
                for (int row = 0; row < 4; ++row)
                {
                    if (row == j)
                        continue;
                    for (int col = 0; col < 4; ++col)
                        if (col != i)
                            minor[n++] = s[4 * row + col];
                }
                const float d = Determinant3(minor[0], minor[1], minor[2], minor[3], minor[4], minor[5],
                                             minor[6], minor[7], minor[8]);
                const float signedMinor = ((i + j) % 2 == 0) ? d : -d;
                r[4 * i + j] = signedMinor * inv;
            }
        }
    }
    std::memcpy(m, r, sizeof(r));
    return true;
}

// Replaces x by the inverse of reference times x, which expresses x in the frame of reference. A
// singular reference returns false with x untouched.
bool Matrix3D::MakeRelative(const Matrix3D& reference, Matrix3D& x)
{
    Matrix3D inverse;
    if (!inverse.Invert(reference))
        return false;
    Multiply(x, inverse, x);
    return true;
}

Vector3 Matrix3D::TransformPoint(const Vector3& p) const
{
    // The bottom row is not used, so there is no perspective divide; the matrix is taken as
    // affine.
    const Vector3 v = TransformVector(p);
    return Vector3(v.x + m[12], v.y + m[13], v.z + m[14]);
}

Vector3 Matrix3D::TransformVector(const Vector3& v) const
{
    float out[3];
    for (int r = 0; r < 3; ++r)
    {
        const float a = m[r] * v.x;
        const float b = m[4 + r] * v.y;
        const float c = m[8 + r] * v.z;
        out[r] = a + b + c;
    }
    return Vector3(out[0], out[1], out[2]);
}

BoundingBox Matrix3D::TransformBox(const BoundingBox& box) const
{
    return TransformCorners(box, true);
}

BoundingBox Matrix3D::TransformBoxRotation(const BoundingBox& box) const
{
    return TransformCorners(box, false);
}

BoundingBox Matrix3D::TransformCorners(const BoundingBox& box, bool withTranslation) const
{
    BoundingBox result;
    for (int corner = 0; corner < 8; ++corner)
    {
        // The three low bits of corner choose maximum or minimum per axis: corner 5, binary 101,
        // takes maximum x, minimum y and maximum z. All eight are needed because a rotation can
        // make any corner the extreme one.
        const Vector3 p((corner & 1) ? box.maximum.x : box.minimum.x,
                        (corner & 2) ? box.maximum.y : box.minimum.y,
                        (corner & 4) ? box.maximum.z : box.minimum.z);
        result.Extend(withTranslation ? TransformPoint(p) : TransformVector(p));
    }
    return result;
}

Matrix3D Matrix3D::RotationX(float angle)
{
    return PlaneRotation(angle, 1, 2);
}

Matrix3D Matrix3D::RotationY(float angle)
{
    // The order is z towards x, not x towards z, which keeps the turn right-handed about y.
    return PlaneRotation(angle, 2, 0);
}

Matrix3D Matrix3D::RotationZ(float angle)
{
    return PlaneRotation(angle, 0, 1);
}

Matrix3D Matrix3D::Translation(const Vector3& v)
{
    Matrix3D t;
    t.SetTranslation(v);
    return t;
}

// The axis may have any length but zero. A zero axis stays zero when normalized, and the matrix
// would then only scale by the cosine.
Matrix3D Matrix3D::RotationAxisAngle(const Vector3& axis, float angle)
{
    const Vector3 u = axis.Normalized();
    float c, s;
    CosSinDouble(angle, c, s);
    const float t = 1.0f - c;
    const float x = u.x, y = u.y, z = u.z;
    const float xy = t * x * y, xz = t * x * z, yz = t * y * z;
    const float xs = x * s, ys = y * s, zs = z * s;
    Matrix3D r;
    r.m[0] = c + x * x * t;
    r.m[1] = xy + zs;
    r.m[2] = xz - ys;
    r.m[4] = xy - zs;
    r.m[5] = c + y * y * t;
    r.m[6] = yz + xs;
    r.m[8] = xz + ys;
    r.m[9] = yz - xs;
    r.m[10] = c + z * z * t;
    return r;
}

Matrix3D Matrix3D::RotationAboutPivot(const Vector3& axis, float angle, const Vector3& offset,
                                      const Vector3& pivot)
{
    Matrix3D r = RotationAxisAngle(axis, angle);
    // This translation carries pivot to pivot + offset. For a quarter turn about z with pivot
    // (1,0,0) and no offset, the turned pivot is (0,1,0), so the translation is (1,-1,0) and the
    // pivot stays in place.
    r.SetTranslation(pivot + offset - r.TransformVector(pivot));
    return r;
}

// An ordering in storage order: the first element pair further apart than t decides, and matrices
// within t throughout compare as neither less nor greater.
bool Matrix3D::CompareWithTolerance(const Matrix3D& other, float t) const
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(m[i] - other.m[i]) > t)
            return m[i] < other.m[i];
    return false;
}

bool Matrix3D::AlmostEqual(const Matrix3D& other, float t) const
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(m[i] - other.m[i]) > t)
            return false;
    return true;
}

bool Matrix3D::IsIdentity() const
{
    // A comparison of bytes, stricter than operator==: a matrix holding -0.0 where the identity
    // has 0.0 does not count.
    return std::memcmp(m, Identity().m, sizeof(m)) == 0;
}

bool Matrix3D::operator==(const Matrix3D& other) const
{
    for (int i = 0; i < 16; ++i)
        if (m[i] != other.m[i])
            return false;
    return true;
}

} // namespace BRIK
