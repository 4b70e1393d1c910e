#pragma once

#include <cstdint>

// The kinds of collision shape, as shape code switches on them.
enum class hkpShapeType : int32_t
{
    SPHERE,
    CYLINDER,
    CAPSULE,
    BOX,
    CONVEX_VERTICES,
    LIST,
    CONVEX_LIST,
    TRANSFORM,
    CONVEX_TRANSFORM,
    CONVEX_TRANSLATE,
    TRIANGLE_MESH,
    MOPP,
    SAMPLED_HEIGHT_FIELD,
};

// The convex radius a shape gets when its maker names none.
inline constexpr float hkConvexShapeDefaultRadius = 0.05f;

// The kinds that are convex shapes themselves (what convex wrappers and convex lists take as children).
inline constexpr bool hkpIsConvexShapeType(hkpShapeType type)
{
    return type == hkpShapeType::SPHERE || type == hkpShapeType::CYLINDER || type == hkpShapeType::CAPSULE ||
           type == hkpShapeType::BOX || type == hkpShapeType::CONVEX_VERTICES;
}
