/*
 * Checks the geometry types against values worked out by hand: matrix inverse, product and
 * rotation, tolerance comparisons, rounding, determinants, boxes, colours, rectangles and the two
 * picking volumes. Matrices hold their elements column by column, with the translation in the last
 * column, and act on column vectors. Many cases sit in pairs on the two sides of a limit, which
 * fixes whether the limit itself counts.
 */
#include "bricklib/BoundingBox.h"
#include "bricklib/Color.h"
#include "bricklib/FloatMath.h"
#include "bricklib/IntRect.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/Matrix3DLess.h"
#include "bricklib/PickCone.h"
#include "bricklib/PickFrustum.h"
#include "bricklib/Real32Less.h"
#include "bricklib/Vector3.h"
#include "bricklib/Vector3Less.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using BRIK::Matrix3D;
using BRIK::Vector3;

constexpr float kPi = 3.14159265358979f;

void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-6f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

Matrix3D RigidSample()
{
    Matrix3D m = Matrix3D::RotationAxisAngle(Vector3(1.0f, 2.0f, 3.0f), 0.7f);
    m.SetTranslation(Vector3(4.0f, -5.0f, 6.0f));
    return m;
}

TEST(Matrix3DTest, InvertIdentityZeroRowAndRigidTransform)
{
    Matrix3D inverse;
    ASSERT_TRUE(inverse.Invert(Matrix3D::Identity()));
    EXPECT_EQ(Matrix3D::Identity(), inverse);

    Matrix3D singular;
    singular.m[0] = singular.m[4] = singular.m[8] = 0.0f; // row 0 all zero
    // A known matrix is the target so that even a partial write by the failing Invert would show.
    Matrix3D untouched = RigidSample();
    EXPECT_FALSE(untouched.Invert(singular));
    EXPECT_EQ(RigidSample(), untouched);

    const Matrix3D rigid = RigidSample();
    ASSERT_TRUE(inverse.Invert(rigid));
    // An affine inverse has an exact bottom row, so these four are compared without tolerance.
    EXPECT_EQ(0.0f, inverse.m[3]);
    EXPECT_EQ(0.0f, inverse.m[7]);
    EXPECT_EQ(0.0f, inverse.m[11]);
    EXPECT_EQ(1.0f, inverse.m[15]);
    // The inverse of a rotation is its transpose; the translation goes back.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(rigid.m[4 * c + r], inverse.m[4 * r + c], 1e-6f);
    EXPECT_TRUE((rigid * inverse).AlmostEqual(Matrix3D::Identity(), 1e-6f));
    ExpectNear(Vector3(1.0f, 1.0f, 1.0f),
               inverse.TransformPoint(rigid.TransformPoint(Vector3(1.0f, 1.0f, 1.0f))), 1e-5f);
}

TEST(Matrix3DTest, GeneralInverseOfAProjectiveMatrix)
{
    Matrix3D m = RigidSample();
    m.m[3] = 0.25f; // not affine: the full 4x4 path
    m.m[15] = 2.0f;
    Matrix3D inverse;
    ASSERT_TRUE(inverse.Invert(m));
    EXPECT_TRUE((m * inverse).AlmostEqual(Matrix3D::Identity(), 1e-5f));
    Matrix3D zero;
    std::memset(zero.m, 0, sizeof(zero.m));
    // One non-zero element still leaves the determinant at zero, while its place in the bottom row
    // makes the matrix non-affine.
    zero.m[3] = 1.0f;
    Matrix3D kept = m;
    EXPECT_FALSE(kept.Invert(zero));
    EXPECT_EQ(m, kept);
}

TEST(Matrix3DTest, ProductAppliesTheSecondOperandFirst)
{
    const Matrix3D translate = Matrix3D::Translation(Vector3(1.0f, 0.0f, 0.0f));
    const Matrix3D rotate = Matrix3D::RotationZ(kPi / 2);
    Matrix3D product;
    // translate * rotate turns (1, 0, 0) to (0, 1, 0) and then shifts it to (1, 1, 0). The other
    // order shifts to (2, 0, 0) first and turns that to (0, 2, 0).
    Matrix3D::Multiply(product, translate, rotate);
    ExpectNear(Vector3(1.0f, 1.0f, 0.0f), product.TransformPoint(Vector3(1.0f, 0.0f, 0.0f)));
    Matrix3D::Multiply(product, rotate, translate);
    ExpectNear(Vector3(0.0f, 2.0f, 0.0f), product.TransformPoint(Vector3(1.0f, 0.0f, 0.0f)));
    Matrix3D inPlace = translate;
    inPlace *= rotate;
    EXPECT_EQ(translate * rotate, inPlace);
}

TEST(Matrix3DTest, RotationsAreRightHandedAndPivotsStayFixed)
{
    ExpectNear(Vector3(0.0f, 0.0f, 1.0f),
               Matrix3D::RotationX(kPi / 2).TransformVector(Vector3(0.0f, 1.0f, 0.0f)));
    ExpectNear(Vector3(1.0f, 0.0f, 0.0f),
               Matrix3D::RotationY(kPi / 2).TransformVector(Vector3(0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(Matrix3D::RotationAxisAngle(Vector3(0.0f, 0.0f, 5.0f), 0.3f)
                    .AlmostEqual(Matrix3D::RotationZ(0.3f), 1e-6f));
    const Vector3 pivot(1.0f, 2.0f, 3.0f);
    // The pivot is unmoved by the rotation, so only the offset given as third argument shows in
    // where it lands.
    const Matrix3D about =
        Matrix3D::RotationAboutPivot(Vector3(0.0f, 1.0f, 0.0f), 1.1f, Vector3(0.0f, 0.5f, 0.0f), pivot);
    ExpectNear(pivot + Vector3(0.0f, 0.5f, 0.0f), about.TransformPoint(pivot), 1e-6f);

    BRIK::BoundingBox box(0.0f, 0.0f, 0.0f, 1.0f, 2.0f, 3.0f);
    // A quarter turn sends (x, y) to (-y, x): the y range 0 to 2 becomes x from -2 to 0, and x
    // from 0 to 1 becomes y.
    const BRIK::BoundingBox turned = Matrix3D::RotationZ(kPi / 2).TransformBox(box);
    ExpectNear(Vector3(-2.0f, 0.0f, 0.0f), turned.minimum);
    ExpectNear(Vector3(0.0f, 1.0f, 3.0f), turned.maximum);
}

TEST(Matrix3DTest, ToleranceOrderOfTheTransformCaches)
{
    const BRIK::Matrix3DLess less;
    Matrix3D a;
    Matrix3D b;
    for (float& e : b.m)
        e += 0.0009f;
    // False both ways means equal as a cache key, although every element differs by 0.0009.
    EXPECT_FALSE(less(a, b));
    EXPECT_FALSE(less(b, a));
    // m1 is the first element beyond the tolerance; the larger m5 after it does not decide.
    b = a;
    b.m[1] = 0.002f;
    b.m[5] = -9.0f;
    EXPECT_TRUE(less(a, b));
    EXPECT_FALSE(less(b, a));
    EXPECT_FALSE(a.IsDifferent(Matrix3D::Translation(Vector3(0.00001f, 0.0f, 0.0f))));
    EXPECT_TRUE(a.IsDifferent(Matrix3D::Translation(Vector3(0.0001f, 0.0f, 0.0f))));
}

TEST(Vector3Test, LessWithToleranceCases)
{
    const BRIK::Vector3Less less;
    const Vector3 origin(0.0f, 0.0f, 0.0f);
    // x differs by 0.0005, within the tolerance, so y decides.
    EXPECT_TRUE(less(origin, Vector3(0.0005f, 5.0f, 0.0f)));
    EXPECT_FALSE(less(Vector3(0.0005f, 5.0f, 0.0f), origin));
    EXPECT_FALSE(less(origin, Vector3(0.0005f, 0.0009f, -0.0002f)));
    EXPECT_FALSE(less(Vector3(0.0005f, 0.0009f, -0.0002f), origin));
    const BRIK::Real32Less realLess;
    EXPECT_FALSE(realLess(1.0f, 1.0009f));
    EXPECT_TRUE(realLess(1.0f, 1.002f));
}

TEST(Vector3Test, PerpendicularNearZeroAndTolerances)
{
    EXPECT_EQ(Vector3(0.0f, 1.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f).Perpendicular());
    // Crossing with a coordinate axis only swaps two components and flips a sign, here giving (0,
    // -0.7, -2), so the products 1.4 and -1.4 cancel exactly.
    EXPECT_EQ(0.0f, Vector3(0.3f, -2.0f, 0.7f).Perpendicular().Dot(Vector3(0.3f, -2.0f, 0.7f)));
    // The limit 1e-5 itself is not nearly zero, whereas AlmostEqual below accepts a difference
    // equal to its tolerance.
    EXPECT_FALSE(Vector3(1e-5f, 0.0f, 0.0f).IsNearlyZero());
    EXPECT_TRUE(Vector3(9e-6f, -9e-6f, 0.0f).IsNearlyZero());
    EXPECT_TRUE(Vector3(1.0f, 2.0f, 3.0f).AlmostEqual(Vector3(1.5f, 2.0f, 2.5f), 0.5f));
    EXPECT_FALSE(Vector3(1.0f, 2.0f, 3.0f).AlmostEqual(Vector3(1.5f, 2.0f, 2.5f), 0.4999f));
    Vector3 zero(0.0f, 0.0f, 0.0f);
    zero.Normalize();
    EXPECT_TRUE(zero.IsZero());
    Vector3 v(3.0f, 0.0f, 4.0f);
    v.SetLength(10.0f);
    EXPECT_EQ(Vector3(6.0f, 0.0f, 8.0f), v);
}

TEST(FloatMathTest, SafeAcosAndTolerantTests)
{
    EXPECT_EQ(0.0f, BRIK::SafeAcos(1.0f));
    // The true arc cosine is about 0.0032; inputs this close to 1 are snapped to 0.
    EXPECT_EQ(0.0f, BRIK::SafeAcos(0.999995f));
    EXPECT_EQ(3.1415927f, BRIK::SafeAcos(-1.0f));
    EXPECT_FLOAT_EQ(kPi / 2, BRIK::SafeAcos(0.0f));
    EXPECT_TRUE(BRIK::GreaterBeyond(1.5f, 1.0f, 0.25f));
    EXPECT_FALSE(BRIK::GreaterBeyond(1.5f, 1.0f, 0.5f)); // strict
    EXPECT_FALSE(BRIK::GreaterBeyond(1.0f, 1.5f, 0.25f));
    EXPECT_TRUE(BRIK::LessBeyond(1.0f, 1.5f, 0.25f));
    EXPECT_FALSE(BRIK::LessBeyond(1.5f, 1.0f, 0.25f));
    EXPECT_TRUE(BRIK::BelowSum(1.0f, 1.2f, 0.25f));
    EXPECT_FALSE(BRIK::BelowSum(1.0f, 1.25f, 0.25f));
    EXPECT_TRUE(BRIK::NearlyEqual(1.0f, 1.2f, 0.25f));
    EXPECT_EQ(2.0f, BRIK::FloatMin(3.0f, 2.0f));
    EXPECT_EQ(1.0f, BRIK::Clamp(5.0f, 0.0f, 1.0f));
    float s, c;
    BRIK::SinCos(kPi / 6, s, c);
    EXPECT_FLOAT_EQ(0.5f, s);
}

TEST(FloatMathTest, RoundToMultipleExamples)
{
    // 0.2 / 0.4 is half a step, and halves round away from zero on both sides. A step of 0 returns
    // the value unchanged.
    EXPECT_EQ(0.4f, BRIK::RoundToMultiple(0.2f, 0.4f));
    EXPECT_EQ(-0.4f, BRIK::RoundToMultiple(-0.2f, 0.4f));
    EXPECT_EQ(0.13f, BRIK::RoundToMultiple(0.13f, 0.0f));
    EXPECT_EQ(1.2f, BRIK::RoundToMultiple(1.1f, 0.4f));
    EXPECT_EQ(0.64f, BRIK::RoundToMultiple(0.64f, 0.32f));
    // Building levels: the bias is added in double and stored as float.
    struct Level
    {
        float y;
        float level;
    };
    // Half of 0.32 is added before rounding: 0.05 becomes 0.21, or 0.66 steps, and rounds to 0.32;
    // 0.32 becomes 1.5 steps and rounds to 0.64. At -0.32 the biased value is -0.5 steps, which
    // rounds away from zero back to -0.32.
    const Level levels[] = {{0.0f, 0.32f}, {0.32f, 0.64f}, {-0.1f, 0.0f}, {-0.32f, -0.32f}, {0.05f, 0.32f}};
    for (const Level& l : levels)
    {
        const float biased = static_cast<float>(static_cast<double>(l.y) + 0.16);
        EXPECT_FLOAT_EQ(l.level, BRIK::RoundToMultiple(biased, 0.32f)) << l.y;
    }
}

TEST(FloatMathTest, DeterminantsExpandAlongTheFirstRow)
{
    // 1 * (50 - 48) - 2 * (40 - 42) + 3 * (32 - 35) = 2 + 4 - 9 = -3. The 4x4 matrix below is
    // triangular, so its determinant is the diagonal product 2 * 3 * 4 * 1.
    EXPECT_EQ(-3.0f, BRIK::Determinant3(1, 2, 3, 4, 5, 6, 7, 8, 10));
    const float m[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
    EXPECT_EQ(24.0f, BRIK::Determinant4(m));
}

TEST(BoundingBoxTest, EmptyAndAllZeroBoxesDiffer)
{
    BRIK::BoundingBox empty;
    empty.SetEmpty();
    BRIK::BoundingBox zero(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(empty.IsAllZero());
    EXPECT_TRUE(zero.IsAllZero());
    // Extending an empty box gives just the point, while the all-zero box is a real point at the
    // origin and keeps it in the result.
    empty.Extend(Vector3(1.0f, 2.0f, 3.0f));
    zero.Extend(Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(BRIK::BoundingBox(1.0f, 2.0f, 3.0f, 1.0f, 2.0f, 3.0f), empty);
    EXPECT_EQ(BRIK::BoundingBox(0.0f, 0.0f, 0.0f, 1.0f, 2.0f, 3.0f), zero);
    EXPECT_FALSE(zero.IsAllZero());
    EXPECT_EQ(BRIK::BoundingBox(0.0f, 0.0f, 0.0f, 1.0f, 2.0f, 3.0f),
              BRIK::BoundingBox(Vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(Vector3(0.5f, 1.0f, 1.5f), zero.Center());
    EXPECT_EQ(1.0f, zero.SizeX());
    EXPECT_EQ(3.0f, zero.SizeZ());
}

TEST(SmallTypesTest, ColourIntegerRectangle)
{
    // The uint8_t arguments pick the byte constructor, which scales by 255: 51 / 255 is 0.2.
    const BRIK::Color c(uint8_t{255}, uint8_t{0}, uint8_t{51}, uint8_t{255});
    EXPECT_EQ(1.0f, c.red);
    EXPECT_EQ(0.0f, c.green);
    EXPECT_EQ(0.2f, c.blue);
    EXPECT_EQ(1.0f, BRIK::Color().alpha);
    BRIK::IntRect r(0, 0, 10, 10);
    r.Intersect(BRIK::IntRect(5, -5, 20, 8));
    EXPECT_EQ(BRIK::IntRect(5, 0, 10, 8), r);
    EXPECT_TRUE(r.IsValid());
    // The two rectangles meet only at x = 10, and zero width is not valid.
    r.Intersect(BRIK::IntRect(10, 0, 12, 8));
    EXPECT_FALSE(r.IsValid());
}

TEST(PickingTest, FrustumClassifiesASphereTouchingAPlaneAsCrossing)
{
    // Apex at the origin looking down −z through a square at z = −1.
    const BRIK::PickFrustum frustum(Vector3(0, 0, 0), Vector3(-1, 1, -1), Vector3(1, 1, -1),
                                    Vector3(1, -1, -1), Vector3(-1, -1, -1));
    const Vector3 centre(0.0f, 0.0f, -10.0f);
    EXPECT_EQ(BRIK::PickFrustum::kInside, frustum.Classify(BRIK::Sphere(centre, 1.0f)));
    const float toPlane = frustum.planes[0].SignedDistance(centre);
    ASSERT_GT(toPlane, 0.0f);
    // Using the plane distance as radius makes the sphere just touch the plane from inside;
    // contact counts as crossing, so kInside needs a distance greater than the radius.
    EXPECT_EQ(BRIK::PickFrustum::kCrossing, frustum.Classify(BRIK::Sphere(centre, toPlane)));
    EXPECT_EQ(BRIK::PickFrustum::kOutside, frustum.Classify(BRIK::Sphere(Vector3(0, 0, 10), 1.0f)));
}

TEST(PickingTest, ConeAroundTheApexAndBehindIt)
{
    const BRIK::PickCone cone(Vector3(0, 0, 0), Vector3(0, 0, -1), 0.1f);
    // Its centre lies behind the apex, yet radius 1 exceeds the 0.5 between them, so the side of
    // the centre alone must not decide.
    EXPECT_TRUE(cone.Intersects(BRIK::Sphere(Vector3(0, 0, 0.5f), 1.0f)));    // contains the apex
    EXPECT_FALSE(cone.Intersects(BRIK::Sphere(Vector3(0, 0, 5.0f), 1.0f)));   // wholly behind it
    EXPECT_TRUE(cone.Intersects(BRIK::Sphere(Vector3(0, 0, -10.0f), 0.1f)));  // on the axis ahead
    EXPECT_FALSE(cone.Intersects(BRIK::Sphere(Vector3(5, 0, -10.0f), 0.1f))); // off to the side
}

} // namespace
