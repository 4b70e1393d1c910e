/*
 * Gives both enumerations a 32-bit signed base and writes out each value, so inserting a name
 * cannot shift the numbers after it.
 */
#pragma once

#include <cstdint>

// Motion types and collidable qualities by the kit's numbers.
class hkpMotion
{
public:
    enum MotionType : int32_t
    {
        MOTION_INVALID = 0,
        MOTION_DYNAMIC = 1,
        MOTION_SPHERE_INERTIA = 2,
        MOTION_BOX_INERTIA = 3,
        MOTION_KEYFRAMED = 4,
        MOTION_FIXED = 5,
    };
};

enum hkpCollidableQualityType : int32_t
{
    // Invalid is -1 here but 0 in MotionType, so a zeroed quality reads as FIXED, while a zeroed
    // motion type reads as invalid.
    HK_COLLIDABLE_QUALITY_INVALID = -1,
    HK_COLLIDABLE_QUALITY_FIXED = 0,
    HK_COLLIDABLE_QUALITY_KEYFRAMED = 1,
    HK_COLLIDABLE_QUALITY_DEBRIS = 2,
    HK_COLLIDABLE_QUALITY_DEBRIS_SIMPLE_TOI = 3,
    HK_COLLIDABLE_QUALITY_MOVING = 4,
    HK_COLLIDABLE_QUALITY_CRITICAL = 5,
    HK_COLLIDABLE_QUALITY_BULLET = 6,
    HK_COLLIDABLE_QUALITY_USER = 7,
    HK_COLLIDABLE_QUALITY_CHARACTER = 8,
    HK_COLLIDABLE_QUALITY_KEYFRAMED_REPORTING = 9,
};
