/*
 * Checks the vector's arithmetic, comparison and copying, and then the number and text helpers it
 * is used with. The expected values are small enough to work out by hand, and several sit just
 * inside or outside a limit to pin down where it lies. The cases also fix the results for unusual
 * input, such as NaN coordinates, zero-length vectors, reversed clamp limits and bytes above 127.
 */
#include "KVAudioCommon/KVAudioVector.h"
#include "KVAudioCommon/KVAudioHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace KVAudio;

TEST(KVAudioVector, EqualityValidityAndProducts)
{
    // A difference of 0.00005 counts as equal and one of 0.0002 does not, so the tolerance lies
    // between them.
    EXPECT_TRUE(CKVAudioVector(1, 2, 3).Equals(CKVAudioVector(1.00005f, 2, 3)));
    EXPECT_FALSE(CKVAudioVector(1, 2, 3).Equals(CKVAudioVector(1.0002f, 2, 3)));
    EXPECT_TRUE(CKVAudioVector(1, 2, 3).NotEquals(CKVAudioVector(1.0002f, 2, 3)));

    CKVAudioVector v(4, 5, 6);
    // Only x becomes NaN, while y is set to 0. Clear then makes the same vector valid again.
    v.SetInvalid();
    EXPECT_FALSE(v.GetIsValid());
    EXPECT_TRUE(std::isnan(v.x));
    EXPECT_EQ(0.0f, v.y);
    v.Clear();
    EXPECT_TRUE(v.GetIsValid());
    EXPECT_FALSE(CKVAudioVector(std::numeric_limits<float>::infinity(), 0, 0).GetIsValid());

    CKVAudioVector cross = CKVAudioVector(1, 0, 0).Cross(CKVAudioVector(0, 1, 0));
    EXPECT_TRUE(cross.Equals(CKVAudioVector(0, 0, 1)));
    EXPECT_TRUE(CKVAudioVector(1, 0, 0).GetIsPerpendicular(CKVAudioVector(0, 0, 1)));
    EXPECT_NEAR(90.0f, CKVAudioVector(1, 0, 0).GetAngleDegrees(CKVAudioVector(0, 1, 0)), 0.001f);
    // The dot product is 10 and the second vector's length is 5, which gives 2. The 3 along y does
    // not contribute.
    EXPECT_FLOAT_EQ(2.0f, CKVAudioVector(2, 3, 0).GetProjectionLength(CKVAudioVector(5, 0, 0)));

    CKVAudioVector n(3, 0, 4);
    n.Normalize();
    EXPECT_TRUE(n.GetIsNormalized());
    // A default-constructed vector has length 0 here, so normalising divides 0 by 0.
    CKVAudioVector zero;
    zero.Normalize();
    EXPECT_TRUE(std::isnan(zero.x)) << "a zero vector normalises to NaN";

    CKVAudioVector a(1, 2, 3);
    EXPECT_TRUE(a.Add(CKVAudioVector(1, 1, 1)).Equals(CKVAudioVector(2, 3, 4)));
    EXPECT_TRUE(a.Subtract(CKVAudioVector(1, 1, 1)).Equals(CKVAudioVector(0, 1, 2)));
    // Goes through (2, 4, 6) to (0.5, 1, 1.5); each step returns a new vector.
    EXPECT_TRUE(a.Scale(2).Divide(4).Equals(CKVAudioVector(0.5f, 1, 1.5f)));
    EXPECT_TRUE(a.Equals(CKVAudioVector(1, 2, 3))) << "the operations that make a new vector leave this one";
}

TEST(KVAudioVector, CopiesAndAssignmentsTakeEveryCoordinate)
{
    const CKVAudioVector source(1, 2, 3);
    const CKVAudioVector copy(source);
    EXPECT_TRUE(copy.Equals(source));

    CKVAudioVector target(7, 8, 9);
    CKVAudioVector chained(-1, -1, -1);
    // Assignment groups from the right: target takes the source first, and chained then takes
    // target. The reference returned is the one to chained.
    CKVAudioVector& answer = (chained = target = source);
    EXPECT_EQ(&answer, &chained) << "an assignment answers the vector assigned to";
    EXPECT_TRUE(target.Equals(source));
    EXPECT_TRUE(chained.Equals(source));
    EXPECT_TRUE(source.Equals(CKVAudioVector(1, 2, 3)));
    // Through the virtual Assign too, which the library's derived vectors call.
    CKVAudioVector invalid;
    invalid.SetInvalid();
    target.Assign(invalid);
    // Validity is tested instead of equality, because NaN does not compare equal even to itself.
    EXPECT_FALSE(target.GetIsValid());

    // A vector assigned to itself keeps its coordinates: an assignment that clears before it copies would not.
    CKVAudioVector self(4, 5, 6);
    CKVAudioVector& alias = self;
    self = alias;
    EXPECT_TRUE(self.Equals(CKVAudioVector(4, 5, 6)));
}

TEST(KVAudioHelpers, NumbersAsTheLibraryComparesAndClampsThem)
{
    struct Case
    {
        float decibels;
        float linear;
    };
    // Plain conversion is 10 to the power of dB / 20, so -20 gives 0.1. The outer cases show
    // limits: 6 dB stays at 1, and -100 dB gives 0.0001, the value for -80 dB, where the formula
    // would give 0.00001.
    for (Case c : {Case{6, 1.0f}, Case{0, 1.0f}, Case{-20, 0.1f}, Case{-100, 0.0001f}})
        EXPECT_NEAR(c.linear, DecibelsToLinear(c.decibels), 1e-6f) << c.decibels;

    // The two limits may be given in either order: 5 lies within 10 and 0, and 11 is cut to 10.
    EXPECT_EQ(5.0f, Clamp(5, 10, 0));
    EXPECT_EQ(0.0f, Clamp(-1, 0, 10));
    EXPECT_EQ(10.0f, Clamp(11, 10, 0));
    // Converted to unsigned, -1 is the largest value, so it is cut to the upper limit of 256 and
    // not to the lower one of 32.
    EXPECT_EQ(256u, ClampUnsigned(-1, 32, 256)) << "a negative setting is a large unsigned number";
    EXPECT_EQ(32u, ClampUnsigned(8, 32, 256));
    EXPECT_EQ(100u, ClampUnsigned(100, 32, 256));

    EXPECT_TRUE(GetIsNearlyEqual(1.0f, 1.00009f));
    EXPECT_FALSE(GetIsNearlyEqual(1.0f, 1.0002f));
    EXPECT_FALSE(GetIsFinite(std::numeric_limits<float>::quiet_NaN()));
    // The largest float is still finite; infinity and NaN are not.
    EXPECT_TRUE(GetIsFinite(std::numeric_limits<float>::max()));
    EXPECT_NEAR(180.0f, RadiansToDegrees(3.1415927f), 1e-4f);
}

TEST(KVAudioHelpers, TextWidensByteByByteAndIsCut)
{
    // The byte 0xE9 must become the unit 0x00E9. Widening it as a signed char would give 0xFFE9
    // instead.
    EXPECT_EQ(u"Ab\u00e9", ToWide("Ab\xe9"));
    // Wide text is cut to 511 units, the same length at which the reporter cuts its text.
    EXPECT_EQ(511u, ToWide(std::string(600, 'a')).size());
    // Letters are raised, while the slash, underscore and digits pass through unchanged.
    EXPECT_EQ("MUSIC/HUB_01", ToUpper("music/Hub_01"));
}
