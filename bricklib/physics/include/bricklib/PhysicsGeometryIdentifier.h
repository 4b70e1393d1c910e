#pragma once

#include <cstdint>

namespace BRIK
{

class PhysicsPrimitiveElement;

// One solid of one physics primitive element, or all of them.
struct PhysicsGeometryIdentifier
{
    static constexpr uint32_t kAllGeometries = 0xFFFFFFFFu;

    PhysicsPrimitiveElement* element = nullptr;
    uint32_t geometryIndex = kAllGeometries;
};

} // namespace BRIK
