/*
 * Checks the engine's vector, matrix, quaternion, transform and colour types against values worked
 * out by hand and against each other. The same rotation is built and read back through several
 * forms, which fixes the shared conventions: right-handed axes, column vectors on the right, and
 * products that apply their right-hand factor first. Results that pass through trigonometry are
 * compared within a tolerance, the simple ones exactly.
 */
#include "platform/engine/NiColor.h"
#include "platform/engine/NiColorA.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/engine/NiTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr float kHalfPi = 1.57079632679f;

// Compares each component by itself, so the label and the failing line together tell which axis is
// off.
void ExpectNear(const NiPoint3& expected, const NiPoint3& actual, const char* label)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << label;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << label;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << label;
}

void ExpectNear(const NiMatrix3& expected, const NiMatrix3& actual, const char* label)
{
    for (int r = 0; r < 3; ++r)
        ExpectNear(expected.GetRow(r), actual.GetRow(r), label);
}

TEST(EngineValueTypes, PointArithmetic)
{
    const NiPoint3 a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(NiPoint3(5, 7, 9), a + b);
    EXPECT_EQ(NiPoint3(-3, -3, -3), a - b);
    EXPECT_EQ(32.0f, a.Dot(b));
    // Worked out: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) gives (-3, 6, -3).
    EXPECT_EQ(NiPoint3(-3, 6, -3), a.Cross(b));
    EXPECT_EQ(NiPoint3::UNIT_Z, NiPoint3::UNIT_X.Cross(NiPoint3::UNIT_Y)); // right-handed
    NiPoint3 v(3, 0, 4);
    // Unitize changes the vector in place and returns the length it had before, here the root of 9
    // + 16.
    EXPECT_EQ(5.0f, v.Unitize());
    ExpectNear(NiPoint3(0.6f, 0, 0.8f), v, "unitized");
    NiPoint3 tiny(1e-9f, 0, 0);
    // A vector this short has no usable direction, so it becomes zero and the returned length is
    // 0. Callers can test for that instead of getting huge components from the division.
    EXPECT_EQ(0.0f, tiny.Unitize());
    EXPECT_EQ(NiPoint3::ZERO, tiny);
}

// One rotation reached four ways must turn vectors the same way.
TEST(EngineValueTypes, RotationsAgreeAcrossForms)
{
    struct Case
    {
        const char* label;
        float angle;
        NiPoint3 axis;
        NiPoint3 in;
        NiPoint3 out;
    };
    // The last row turns by a third about the diagonal, which moves x to y, y to z and z to x. It
    // catches mistakes that turns about a single axis would not show.
    const Case cases[] = {
        {"x about y, y is up", kHalfPi, NiPoint3::UNIT_Y, NiPoint3::UNIT_X, NiPoint3(0, 0, -1)},
        {"y about x", kHalfPi, NiPoint3::UNIT_X, NiPoint3::UNIT_Y, NiPoint3(0, 0, 1)},
        {"x about z", kHalfPi, NiPoint3::UNIT_Z, NiPoint3::UNIT_X, NiPoint3(0, 1, 0)},
        {"half turn about y", 2 * kHalfPi, NiPoint3::UNIT_Y, NiPoint3(1, 2, 3), NiPoint3(-1, 2, -3)},
        {"third turn about diagonal", 2.09439510f, NiPoint3(0.57735027f, 0.57735027f, 0.57735027f),
         NiPoint3::UNIT_X, NiPoint3::UNIT_Y},
    };
    for (const auto& c : cases)
    {
        NiQuaternion q;
        q.FromAngleAxis(c.angle, c.axis);
        ExpectNear(c.out, q.Rotate(c.in), c.label);

        NiMatrix3 fromQuat;
        q.ToRotation(fromQuat);
        ExpectNear(c.out, fromQuat * c.in, c.label);

        NiMatrix3 direct;
        direct.MakeRotation(c.angle, c.axis);
        ExpectNear(fromQuat, direct, c.label);

        NiQuaternion back;
        back.FromRotation(direct);
        // The quaternion read back is judged by how it turns a vector and not by its components,
        // since q and -q stand for the same rotation.
        ExpectNear(c.out, back.Rotate(c.in), c.label);

        float angle;
        NiPoint3 axis;
        q.ToAngleAxis(angle, axis);
        EXPECT_NEAR(c.angle, angle, 1e-4f) << c.label;
        ExpectNear(c.axis, axis, c.label);
    }
    NiMatrix3 ry, axis;
    ry.MakeYRotation(0.7f);
    axis.MakeRotation(0.7f, NiPoint3::UNIT_Y);
    ExpectNear(axis, ry, "MakeYRotation");
}

TEST(EngineValueTypes, QuaternionStoresWFirstAndComposes)
{
    const NiQuaternion q(0.5f, 0.1f, 0.2f, 0.3f);
    // Reads the members as a plain array from m_fW on, so they must stay four adjacent floats with
    // w first and z last.
    const float* raw = &q.m_fW;
    EXPECT_EQ(0.5f, raw[0]);
    EXPECT_EQ(0.3f, raw[3]);

    NiQuaternion a, b;
    a.FromAngleAxis(kHalfPi, NiPoint3::UNIT_Y);
    b.FromAngleAxis(kHalfPi, NiPoint3::UNIT_Z);
    // b first, then a: x -> y (about z) -> y (about y).
    ExpectNear(NiPoint3::UNIT_Y, (a * b).Rotate(NiPoint3::UNIT_X), "a*b");
    ExpectNear(NiPoint3::UNIT_X, (a.UnitInverse() * a).Rotate(NiPoint3::UNIT_X), "inverse");

    // Halfway from no turn to a quarter turn is an eighth of a turn, about 0.785.
    const NiQuaternion mid = NiQuaternion::Slerp(0.5f, NiQuaternion::IDENTITY, a);
    float angle;
    NiPoint3 axis;
    mid.ToAngleAxis(angle, axis);
    EXPECT_NEAR(kHalfPi / 2, angle, 1e-4f);
    // The shorter arc is taken even when the target is the negated quaternion.
    const NiQuaternion midNeg = NiQuaternion::Slerp(0.5f, NiQuaternion::IDENTITY, -a);
    ExpectNear(mid.Rotate(NiPoint3::UNIT_X), midNeg.Rotate(NiPoint3::UNIT_X), "shorter arc");
}

TEST(EngineValueTypes, MatrixInverseEulerAndTransform)
{
    NiMatrix3 m;
    m.FromEulerAnglesXYZ(0.3f, -0.4f, 1.1f);
    float x, y, z;
    EXPECT_TRUE(m.ToEulerAnglesXYZ(x, y, z));
    EXPECT_NEAR(0.3f, x, 1e-5f);
    EXPECT_NEAR(-0.4f, y, 1e-5f);
    EXPECT_NEAR(1.1f, z, 1e-5f);

    // Yaw first: each angle comes back, and a yaw alone is the first angle whichever order reads it.
    NiMatrix3 yxz;
    yxz.FromEulerAnglesYXZ(-2.5f, 0.4f, -0.7f);
    // Vectors stand on the right, so in rz * rx * ry the yaw acts first, then the pitch, then the
    // roll.
    NiMatrix3 composed, ry, rx, rz;
    ry.MakeYRotation(-2.5f);
    rx.MakeXRotation(0.4f);
    rz.MakeZRotation(-0.7f);
    composed = rz * rx * ry;
    ExpectNear(composed, yxz, "yaw first");
    EXPECT_TRUE(yxz.ToEulerAnglesYXZ(y, x, z));
    EXPECT_NEAR(-2.5f, y, 1e-5f);
    EXPECT_NEAR(0.4f, x, 1e-5f);
    EXPECT_NEAR(-0.7f, z, 1e-5f);
    ExpectNear(NiPoint3(std::sin(-2.5f), 0.0f, std::cos(-2.5f)), (ry * NiPoint3::UNIT_Z), "yaw turns z");
    NiMatrix3 tilted;
    // With the pitch at a quarter turn, yaw and roll turn about the same axis and cannot be told
    // apart. The function then returns false, sets the roll to 0 and puts the sum into the yaw:
    // 0.3 + 0.2 gives 0.5.
    tilted.FromEulerAnglesYXZ(0.3f, 1.57079632679f, 0.2f);
    // Sets the entry that holds the sine of the pitch to exactly 1, so rounding cannot decide
    // whether the special case is reached.
    tilted.SetEntry(2, 1, 1.0f);
    EXPECT_FALSE(tilted.ToEulerAnglesYXZ(y, x, z));
    EXPECT_NEAR(1.57079632679f, x, 1e-6f);
    EXPECT_EQ(0.0f, z);
    EXPECT_NEAR(0.5f, y, 1e-4f);

    NiMatrix3 inv;
    ASSERT_TRUE(m.Inverse(inv));
    ExpectNear(NiMatrix3::IDENTITY, m * inv, "inverse");
    ExpectNear(m.Transpose(), inv, "rotation inverse is transpose");
    NiMatrix3 singular = NiMatrix3::ZERO, untouched = NiMatrix3::IDENTITY;
    // A matrix that cannot be inverted is reported by the return value, and the output keeps what
    // it held.
    EXPECT_FALSE(singular.Inverse(untouched));
    EXPECT_EQ(NiMatrix3::IDENTITY, untouched);

    // A new transform is all zero and not the identity, so rotation and scale must be set, or
    // MakeIdentity called, before it is used on points.
    NiTransform unset;
    EXPECT_EQ(0.0f, unset.m_fScale);
    EXPECT_EQ(NiMatrix3::ZERO, unset.m_Rotate);

    NiTransform t;
    t.m_Rotate = m;
    t.m_Translate = NiPoint3(1, 2, 3);
    t.m_fScale = 2.0f;
    NiTransform tInv;
    t.Invert(tInv);
    const NiPoint3 p(4, -5, 6);
    ExpectNear(p, tInv * (t * p), "invert");
    // Applying two transforms in turn must equal applying their product, here with rotation,
    // translation and a scale of 2 all involved.
    ExpectNear(t * (tInv * p), (t * tInv) * p, "compose");
    NiTransform identity;
    identity.MakeIdentity();
    ExpectNear(p, identity * p, "identity");
}

TEST(EngineValueTypes, ColorClamp)
{
    // Covers a value above the range, one below, one inside that must not change, and alpha, which
    // is clamped like the colours.
    NiColorA c(1.5f, -0.5f, 0.25f, 2.0f);
    c.Clamp();
    EXPECT_EQ(NiColorA(1.0f, 0.0f, 0.25f, 1.0f), c);
    EXPECT_EQ(NiColor(0.5f, 0.5f, 0.5f), NiColor::WHITE * 0.5f);
}

} // namespace
