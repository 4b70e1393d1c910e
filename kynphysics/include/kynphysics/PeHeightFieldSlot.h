#pragma once

#include <cstdint>
#include <memory>

class PeHeightFieldShape;
class hkpRigidBody;

// One terrain height field of the game world: its grid, its copy of the heights, and the shape and fixed body
// made of them. A slot without shape and body is empty.
struct PeHeightFieldSlot
{
    float originX = 0.0f;
    float originZ = 0.0f;
    int32_t sampleCount = 0;
    int32_t countX = 0;
    int32_t countZ = 0;
    float spacing = 0.0f;
    // One reference held on each.
    PeHeightFieldShape* shape = nullptr;
    hkpRigidBody* body = nullptr;
    // What the shape reads; freed only after the shape is released.
    std::unique_ptr<float[]> heights;
};
