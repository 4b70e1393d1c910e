#pragma once

#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <gtest/gtest.h>

// A point equal to the expected one within float rounding, each coordinate reported on its own.
inline void ExpectNear(const NiPoint3& expected, const NiPoint3& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}

// The same rotation within float rounding (q and -q are one rotation), each component reported on its own.
inline void ExpectSameRotation(const NiQuaternion& expected, const NiQuaternion& actual, const char* what)
{
    const float dot = expected.m_fW * actual.m_fW + expected.m_fX * actual.m_fX +
                      expected.m_fY * actual.m_fY + expected.m_fZ * actual.m_fZ;
    const float sign = dot < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(expected.m_fW, sign * actual.m_fW, 1e-4f) << what << " w";
    EXPECT_NEAR(expected.m_fX, sign * actual.m_fX, 1e-4f) << what << " x";
    EXPECT_NEAR(expected.m_fY, sign * actual.m_fY, 1e-4f) << what << " y";
    EXPECT_NEAR(expected.m_fZ, sign * actual.m_fZ, 1e-4f) << what << " z";
}
