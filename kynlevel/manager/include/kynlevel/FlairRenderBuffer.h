#pragma once

#include "platform/engine/NiTriShape.h"

#include <cstdint>

// One batched flair mesh: made for a number of vertices and triangles, filled instance by instance.
struct FlairRenderBuffer
{
    uint16_t maxVertices = 0;
    uint16_t maxTriangles = 0;
    uint16_t usedVertices = 0;
    uint16_t usedTriangles = 0;
    NiTriShapePtr shape;
};
