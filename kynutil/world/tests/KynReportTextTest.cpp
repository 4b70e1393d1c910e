/*
 * Checks the name tables around the edges of their ranges and the fixed four-decimal number
 * formats.
 */
#include "kynutil/KynReportText.h"

#include <gtest/gtest.h>

TEST(ReportTextTest, TablesAndTexts)
{
    EXPECT_STREQ("Other", GetCollisionGroupName(15));
    EXPECT_STREQ("Other", GetCollisionGroupName(24));
    EXPECT_STREQ("Other", GetCollisionGroupName(26));
    EXPECT_STREQ("Collide With Nothing", GetCollisionGroupName(25));
    EXPECT_STREQ("BRIK Brick", GetCollisionGroupName(19));
    EXPECT_STREQ("None", GetPickTypeName(-1));
    EXPECT_STREQ("Property Vendor", GetPickTypeName(21));
    EXPECT_STREQ("Other", GetPickTypeName(-2));
    EXPECT_STREQ("Other", GetPickTypeName(22));
    // The literal is split because a hex escape takes in every hex digit that follows: joined up,
    // \x1f0 would be read as one character.
    EXPECT_EQ(u"1.5000\x1f-2.0000\x1f"
              u"0.2500",
              FormatVec3(NiPoint3(1.5f, -2.0f, 0.25f)));
    EXPECT_EQ(u"1.0000 \x1f 0.0000 \x1f 0.0000 \x1f 0.0000", FormatQuaternion(NiQuaternion::IDENTITY));
    EXPECT_FLOAT_EQ(1.0f, Luminance(1.0f, 1.0f, 1.0f) + 0.0000001f - 0.0000001f);
}
