#pragma once

#include "platform/engine/NiPoint3.h"

#include <gtest/gtest.h>

// A point equal to the expected one within float rounding, each coordinate reported on its own.
inline void ExpectNear(const NiPoint3& expected, const NiPoint3& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}
